/*
 * Plays a ride by choosing each pass's button bits from the simulated state, feeding them to
 * RidePass and logging the nonzero ones as replay events. The outcome is read from the same
 * simulation after the loop, so it matches those events. BotStart derives a repeatable start state
 * from a seed.
 */
#include "replay/ride_bot.h"

#include "ride/ride_pass.h"

#include <algorithm>

namespace replaytest {

Replay BotRide(const BotPlan& plan)
{
    Replay replay;
    replay.gameVersion = "1.00";
    replay.productCode = "MX100";
    replay.token = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
    replay.start = plan.start;

    RideSim sim = RideSimStart(plan.start);
    uint32_t lastPress = 0;
    uint32_t answers = 0;
    for (uint32_t pass = 0; !RideIsOver(sim) && pass < kReplayMaxPasses; ++pass) {
        uint8_t bits = 0;
        if (sim.main == RideMainPhase::Ride) {
            const int16_t tilt = sim.vars.tilt;
            // From rideMs on, the press repeats every pass of the Ride phase, ignoring tilt and
            // minPressGap.
            if (sim.vars.elapsedMs >= plan.rideMs) {
                bits = plan.fallSide == RideFallSide::Right ? kRideRightPress : kRideLeftPress;
            } else if (tilt != 0 && pass - lastPress >= plan.minPressGap) {
                bits = tilt > 0 ? kRideLeftPress : kRideRightPress;
                if (plan.bothButtonsEveryTenth && ++answers % 10 == 0)
                    bits = kRideLeftPress | kRideRightPress;
                lastPress = pass;
            }
        }
        ReplayEvent event{pass, RideInput{bits}, 0};
        const auto pause = std::find_if(plan.pauses.begin(), plan.pauses.end(),
                                        [&](const BotPause& p) { return p.pass == pass; });
        if (pause != plan.pauses.end()) {
            event.input.bits |= kRideResumePass;
            event.pauseMs = pause->pauseMs;
        }
        // Passes without input leave no event, so passCount below has to carry the ride's full
        // length.
        if (event.input.bits != 0)
            replay.events.push_back(event);
        RidePass(sim, event.input);
    }
    replay.passCount = sim.passes;
    replay.finalMs = sim.vars.finalMs;
    replay.fallSide = sim.fallSide;
    return replay;
}

RideStartState BotStart(uint32_t seed)
{
    RideStartState start;
    start.fastBull = seed % 3 == 1;
    start.randomState = seed * 2654435761u + 1;
    start.buckCounter = static_cast<uint16_t>(seed % (kMaxLeftoverBuckCount + 1));
    // Remainders 5 and 6 fold to phase 0: seed 11 gives 4, seed 12 gives 0.
    start.bullPhase = static_cast<RideBullPhase>(seed % 7 < 5 ? seed % 7 : 0);
    return start;
}

} // namespace replaytest
