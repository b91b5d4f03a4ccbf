// One implementation of the ride's rules: the game's tasks, ticked by the real frame step,
// and the rules alone (RidePass, as the replay player and the server run them), fed the same
// start state and the same pass inputs, are in the same state after every tick -- for a
// table of rides: no presses, a fast bull, a pause in the middle, both buttons in one tick,
// a fall to each side.
#include "framework/mg_context.h"
#include "framework/mg_input_tap.h"
#include "framework/mg_services.h"
#include "game/ride_harness.h"
#include "game/rodeo_state.h"
#include "ride/ride_pass.h"
#include "ride/scripted_rides.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

namespace {

using namespace ridetest;

// Keeps every pass's input as the frame step hands it over.
class KeepingTap : public CMgInputTap {
public:
    KeepingTap() { mgSetInputTap(this); }
    ~KeepingTap() override { mgSetInputTap(nullptr); }
    RideInput OnPass(RideInput live) override
    {
        inputs.push_back(live);
        return live;
    }
    std::vector<RideInput> inputs;
};

RideMainPhase PhaseOf(MainState state)
{
    switch (state) {
    case MainState::Ready: return RideMainPhase::Ready;
    case MainState::Ride: return RideMainPhase::Ride;
    default: return RideMainPhase::Fallen;
    }
}

class RulesMatch : public ::testing::TestWithParam<RideCase> {};

TEST_P(RulesMatch, TasksAndRulesAgreeAfterEveryTick)
{
    const RideCase& c = GetParam();
    RideHarness game;
    game.ticks(37); // the title for a while: the generator and the bull move on
    if (c.fastBull)
        game.keys.press(platform::Key::R);
    game.startRun();
    game.tick(); // the Title tick that starts the ride
    game.keys.release(platform::Key::R);
    ASSERT_EQ(game.mainState(), MainState::Ready);

    RideStartState start;
    start.fastBull = c.fastBull;
    start.randomState = mgRandomGenerator().state;
    start.buckCounter = game.bullWork().buckCounter;
    start.bullPhase = static_cast<RideBullPhase>(game.bullState());
    RideSim sim = RideSimStart(start);
    sim.clockMs = g_mg.rideClockMs;

    KeepingTap tap;
    size_t played = 0;
    int tick = 0;
    while (g_rodeo.finalMs == 0 && tick < 20'000) {
        ++tick;
        if (c.pauseAtTick == tick)
            game.pause(5'000);
        if (game.mainState() == MainState::Ride)
            Press(game, c.presses, tick, c.throwAtTick);
        game.tick();
        for (; played < tap.inputs.size(); ++played)
            RidePass(sim, tap.inputs[played]);

        SCOPED_TRACE(::testing::Message() << c.name << ", ride tick " << tick);
        ASSERT_EQ(std::bit_cast<uint32_t>(sim.vars.speed), std::bit_cast<uint32_t>(g_rodeo.speed));
        ASSERT_EQ(std::bit_cast<uint32_t>(sim.vars.pitch), std::bit_cast<uint32_t>(g_rodeo.pitch));
        ASSERT_EQ(sim.vars.tilt, g_rodeo.tilt);
        ASSERT_EQ(sim.vars.rideStarted, g_rodeo.rideStarted);
        ASSERT_EQ(sim.vars.fallen, g_rodeo.fallen);
        ASSERT_EQ(sim.vars.elapsedMs, g_rodeo.elapsedMs);
        ASSERT_EQ(sim.vars.finalMs, g_rodeo.finalMs);
        ASSERT_EQ(sim.bull, static_cast<RideBullPhase>(game.bullState()));
        ASSERT_EQ(sim.buckCounter, game.bullWork().buckCounter);
        ASSERT_EQ(sim.random.state, mgRandomGenerator().state);
        ASSERT_EQ(sim.main, PhaseOf(game.mainState()));
    }
    ASSERT_TRUE(RideIsOver(sim));
    // The pause's resume ran one pass more than the ticks.
    EXPECT_EQ(sim.passes, static_cast<uint32_t>(tick) + (c.pauseAtTick > 0 ? 1 : 0));
    if (c.presses == Presses::Right) {
        EXPECT_EQ(sim.fallSide, RideFallSide::Right);
    } else if (c.presses == Presses::Left) {
        EXPECT_EQ(sim.fallSide, RideFallSide::Left);
    }
}

INSTANTIATE_TEST_SUITE_P(Rides, RulesMatch, ::testing::ValuesIn(kScriptedRides), RideCaseName);

} // namespace
