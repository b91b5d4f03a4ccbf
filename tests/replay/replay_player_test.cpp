// The headless player: a replay's ride played through the rules gives the result it names,
// and a forged one -- a start the game cannot be in, a time, a side or an end that its
// inputs do not give -- is refused with its reason.
#include "replay/replay_player.h"
#include "replay/ride_bot.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using replaytest::BotPlan;
using replaytest::BotRide;

TEST(ReplayPlayer, PlaysARideToTheResultItNames)
{
    BotPlan plan;
    plan.rideMs = 20'000;
    plan.fallSide = RideFallSide::Left;
    plan.pauses = {{50, 1'000}, {400, 3'000}};
    const Replay replay = BotRide(plan);
    ReplayOutcome outcome;
    EXPECT_EQ(CheckReplay(replay, &outcome), nullptr);
    EXPECT_TRUE(outcome.over);
    EXPECT_EQ(outcome.finalMs, replay.finalMs);
    EXPECT_GE(outcome.finalMs, 20'000u);
    EXPECT_EQ(outcome.finalMs % 16, 0u); // the ride clock counts whole ticks
    EXPECT_EQ(outcome.fallSide, RideFallSide::Left);
    EXPECT_EQ(outcome.passes, replay.passCount);
    EXPECT_EQ(outcome.fallPass + 1, replay.passCount); // the time is taken one tick later
    EXPECT_EQ(outcome.pauseCount, 2u);
    EXPECT_EQ(outcome.pausedMs, 4'000u);
    EXPECT_GT(outcome.presses, 0u);
}

TEST(ReplayPlayer, TheSameReplayGivesTheSameOutcomeEveryTime)
{
    const Replay replay = BotRide(BotPlan{replaytest::BotStart(7), 15'000});
    const ReplayOutcome first = PlayReplay(replay);
    for (int i = 0; i < 3; ++i) {
        const ReplayOutcome again = PlayReplay(replay);
        EXPECT_EQ(again.finalMs, first.finalMs);
        EXPECT_EQ(again.passes, first.passes);
        EXPECT_EQ(again.fallPass, first.fallPass);
    }
}

struct Forged {
    const char* name;
    std::function<void(Replay&)> change;
    const char* reason;
};

TEST(ReplayPlayer, RefusesWhatTheInputsDoNotGive)
{
    const Replay good = BotRide(BotPlan{});
    ASSERT_EQ(CheckReplay(good), nullptr);
    const Forged cases[] = {
        {"a longer time", [](Replay& r) { r.finalMs += 16; }, "final time"},
        {"599.999 s", [](Replay& r) { r.finalMs = 599'999; }, "final time"},
        {"the other side",
         [](Replay& r) { r.fallSide = RideFallSide::Left; }, "fall side"},
        {"passes after the end", [](Replay& r) { r.passCount += 5; }, "before the replay's last"},
        {"no fall within the passes",
         [](Replay& r) {
             r.passCount -= 2;
             while (!r.events.empty() && r.events.back().pass >= r.passCount)
                 r.events.pop_back();
         },
         "does not fall"},
        {"an idle count no ride leaves",
         [](Replay& r) { r.start.buckCounter = kMaxLeftoverBuckCount + 1; }, "idle count"},
        {"a trot count past 20", [](Replay& r) { r.bullAnimCounter = 21; }, "trot animation"},
        {"a third trot frame", [](Replay& r) { r.bullFrame = 2; }, "trot animation"},
    };
    for (const Forged& c : cases) {
        Replay replay = good;
        c.change(replay);
        const char* why = CheckReplay(replay);
        ASSERT_NE(why, nullptr) << c.name;
        EXPECT_NE(std::string(why).find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

} // namespace
