/*
 * Checks a start state, builds a ride from it and runs that ride pass by pass. RideSimStart comes
 * first, then RidePass once for each pass until the final time is taken. The clock runs before the
 * main flow, so a fall found in one pass gives the final time in the next.
 */
#include "ride/ride_pass.h"

bool RideStartIsLegal(const RideStartState& start, const char** reason)
{
    const int phase = static_cast<int>(start.bullPhase);
    if (phase < static_cast<int>(RideBullPhase::Idle) ||
        phase > static_cast<int>(RideBullPhase::KickDown)) {
        *reason = "the bull's phase is not one of its five";
        return false;
    }
    if (start.buckCounter > kMaxLeftoverBuckCount) {
        *reason = "the bull's idle count is more than a ride can leave behind";
        return false;
    }
    // Every random state can be reached: the generator runs through all 2^32 of them.
    *reason = "";
    return true;
}

RideSim RideSimStart(const RideStartState& start)
{
    RideSim sim;
    RideStart(sim.vars, start.fastBull);
    sim.random.state = start.randomState;
    sim.buckCounter = start.buckCounter;
    sim.bull = start.bullPhase;
    return sim;
}

void RidePass(RideSim& sim, RideInput input)
{
    if (RideIsOver(sim))
        return;
    RideVars& v = sim.vars;
    ++sim.passes;

    // Either an idle tick or a buck step runs, never both; the phase it returns is used in the
    // next pass.
    if (sim.bull == RideBullPhase::Idle)
        sim.bull = RideBullIdle(v, sim.random, sim.buckCounter);
    else
        sim.bull = RideBuckStep(v, sim.bull).next;

    RideSpeedUp(v);
    RideClockTick(v, sim.clockMs);

    switch (sim.main) {
    case RideMainPhase::Ready:
        RideReadyCaption(sim.captionTimer);
        if (RideGoNow(v, sim.captionTimer))
            sim.main = RideMainPhase::Ride;
        break;
    case RideMainPhase::Ride:
        RideApplyPresses(v, sim.random, input);
        if (RideCheckFall(v)) {
            sim.main = RideMainPhase::Fallen;
            sim.fallPass = sim.passes;
            // RideCheckFall has clamped the tilt to 4 or -4, so its sign still tells the side.
            sim.fallSide = v.tilt > 0 ? RideFallSide::Right : RideFallSide::Left;
        }
        break;
    case RideMainPhase::Fallen:
        break;
    }
    sim.clockMs = RideClockAfterPass(sim.clockMs, input);
}
