// The press rate: the most presses of one button within any second of the ride clock, with
// resume passes (which do not move the clock on) and both buttons in one pass counted right.
#include "replay/replay_press_rate.h"
#include "replay/ride_bot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

ReplayEvent Press(uint32_t pass, uint8_t bits, uint32_t pauseMs = 0)
{
    return ReplayEvent{pass, RideInput{bits}, pauseMs};
}

// Presses of one button every `gap` passes from pass 0, `count` of them.
std::vector<ReplayEvent> Every(uint32_t gap, uint32_t count, uint8_t bits)
{
    std::vector<ReplayEvent> events;
    for (uint32_t i = 0; i < count; ++i)
        events.push_back(Press(i * gap, bits));
    return events;
}

struct RateCase {
    const char* name;
    std::vector<ReplayEvent> events;
    uint32_t right;
    uint32_t left;
};

TEST(ReplayPressRate, CountsTheBusiestSecondOfEachButton)
{
    const RateCase cases[] = {
        {"no presses", {}, 0, 0},
        // 63 passes span 62 x 16 = 992 ms: all in one second; 63 ticks is 1008 ms.
        {"a press every pass", Every(1, 200, kRideRightPress), 63, 0},
        {"every other pass", Every(2, 200, kRideLeftPress), 0, 32},
        // Presses at 0 and 62 x 16 = 992 ms lie within a second; 0 and 63 x 16 do not.
        {"just within a second", {Press(0, 1), Press(62, 1)}, 2, 0},
        {"just past a second", {Press(0, 1), Press(63, 1)}, 1, 0},
        {"both buttons in one pass", Every(4, 100, kRideRightPress | kRideLeftPress), 16, 16},
        // A resume pass runs at the clock of the pass after it: 60 more passes at the same
        // clock time as pass 0 stay within the same second.
        {"presses on resume passes",
         [] {
             std::vector<ReplayEvent> events;
             for (uint32_t i = 0; i < 60; ++i)
                 events.push_back(Press(i, kRideRightPress | kRideResumePass, 10));
             events.push_back(Press(60 + 62, kRideRightPress));
             return events;
         }(),
         61, 0},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        Replay replay;
        replay.events = c.events;
        const ReplayPressRate rate = MostPressesInASecond(replay);
        EXPECT_EQ(rate.right, c.right);
        EXPECT_EQ(rate.left, c.left);
    }
}

TEST(ReplayPressRate, ABotRideAtItsPressGapStaysWithinIt)
{
    replaytest::BotPlan plan;
    plan.rideMs = 30'000;
    plan.minPressGap = 6; // at most one answer in six passes: 11 in a second (the fall adds some)
    const ReplayPressRate rate = MostPressesInASecond(replaytest::BotRide(plan));
    EXPECT_GT(rate.right + rate.left, 0u);
    EXPECT_LE(rate.right, 11u + 5u);
    EXPECT_LE(rate.left, 11u + 5u);
}

} // namespace
