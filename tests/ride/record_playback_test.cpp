// A ride kept as its inputs and watched again: the game records a scripted ride (the
// recorder as its input tap), the replay goes through its file's bytes, and a second game,
// with another history on the title, watches it. After every pass the two are in the same
// state and have presented the same picture, pixel for pixel; the watched ride hands no
// result to the host and ends on the title.
#include "framework/mg_context.h"
#include "framework/mg_input_tap.h"
#include "framework/mg_services.h"
#include "game/ride_harness.h"
#include "game/ride_recording.h"
#include "game/rodeo_state.h"
#include "replay/replay_player.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "ride/scripted_rides.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using namespace ridetest;

// What a pass leaves: the rules' state, the drawing's own state, and the picture.
struct Snapshot {
    std::vector<uint32_t> words;
    std::vector<uint32_t> picture;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

Snapshot Take(const RideHarness& game)
{
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    const MainWork& main = game.mainWork();
    const BullWork& bull = game.bullWork();
    Snapshot s;
    s.words = {bits(g_rodeo.speed), bits(g_rodeo.pitch), static_cast<uint16_t>(g_rodeo.tilt),
               g_rodeo.rideStarted, g_rodeo.fallen, g_rodeo.elapsedMs, g_rodeo.finalMs,
               bits(g_rodeo.riderX), bits(g_rodeo.riderY), bits(g_rodeo.scroll),
               bits(g_rodeo.bounce), static_cast<uint32_t>(game.mainState()),
               bits(main.waitTimer), bits(main.captionTimer), main.animCounter, main.animFrame,
               static_cast<uint32_t>(game.bullState()), bull.buckCounter, bull.frame,
               bull.animCounter, bits(bull.runOff), mgRandomGenerator().state};
    s.picture = game.window().lastPicture;
    return s;
}

class InstalledRecorder {
public:
    InstalledRecorder() { mgSetInputTap(&RideRecorder()); }
    ~InstalledRecorder()
    {
        RideRecorder().EndWatching();
        mgSetInputTap(nullptr);
    }
};

class RecordPlayback : public ::testing::TestWithParam<RideCase> {};

TEST_P(RecordPlayback, TheWatchedRideIsTheRecordedOnePassForPass)
{
    const RideCase& c = GetParam();
    InstalledRecorder recorder;
    std::vector<Snapshot> recorded;
    Replay kept;
    uint32_t resultMs = 0;
    {
        RideHarness game;
        game.window().depth = 32;
        game.ticks(37);
        if (c.fastBull)
            game.keys.press(platform::Key::R);
        game.startRun();
        game.tick(); // the Title tick that starts the ride
        game.keys.release(platform::Key::R);
        for (int tick = 1; game.host.results.empty() && tick < 20'000; ++tick) {
            if (c.pauseAtTick == tick) {
                game.pause(5'000);
                recorded.push_back(Take(game)); // the resume's pass, drawn as it runs
            }
            if (game.mainState() == MainState::Ride)
                Press(game, c.presses, tick, c.throwAtTick);
            game.tick();
            recorded.push_back(Take(game));
        }
        ASSERT_EQ(game.host.results.size(), 1u);
        resultMs = game.host.results[0].ms;
        ASSERT_TRUE(RideRecorder().FinishedRide().has_value());
        kept = *RideRecorder().FinishedRide();
    }
    kept.gameVersion = "1.00";
    kept.productCode = "MX100";
    EXPECT_EQ(kept.finalMs, resultMs);
    ReplayOutcome outcome;
    EXPECT_EQ(CheckReplay(kept, &outcome), nullptr);
    EXPECT_EQ(outcome.pauseCount, c.pauseAtTick > 0 ? 1u : 0u);
    const ReplayRead read = ReadReplay(WriteReplay(kept), "MX100");
    ASSERT_TRUE(read.ok) << read.reason;

    RideHarness game;
    game.window().depth = 32;
    game.ticks(5); // another stay on the title: the start comes from the replay
    RideRecorder().Watch(read.replay);
    game.startRun();
    game.tick();
    for (size_t pass = 0; pass < recorded.size(); ++pass) {
        if (c.presses != Presses::None && pass % 7 == 0)
            game.pressRight(); // the live input plays no part
        game.tick();
        ASSERT_EQ(Take(game), recorded[pass]) << c.name << ": pass " << pass + 1 << " differs";
    }
    EXPECT_TRUE(game.host.results.empty()) << "a watched ride hands no result over";
    EXPECT_EQ(game.host.GetRunState(), kRunStopped);
    EXPECT_FALSE(RideRecorder().IsWatching());
    game.tick();
    EXPECT_EQ(game.mainState(), MainState::Title);
}

INSTANTIATE_TEST_SUITE_P(Rides, RecordPlayback, ::testing::ValuesIn(kScriptedRides),
                         RideCaseName);

} // namespace
