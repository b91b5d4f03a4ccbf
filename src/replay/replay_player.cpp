#include "replay/replay_player.h"

#include <cstddef>

namespace {

// The trot animation's count never passes 20: it restarts once it is above 20 - 20 x speed.
constexpr uint16_t kMaxBullAnimCounter = 20;

} // namespace

ReplayOutcome PlayReplay(const Replay& replay)
{
    ReplayOutcome out;
    RideSim sim = RideSimStart(replay.start);
    size_t next = 0; // the next event
    for (uint32_t pass = 0; pass < replay.passCount && !RideIsOver(sim); ++pass) {
        RideInput input;
        if (next < replay.events.size() && replay.events[next].pass == pass) {
            const ReplayEvent& e = replay.events[next++];
            input = e.input;
            if (input.resumePass()) {
                ++out.pauseCount;
                out.pausedMs += e.pauseMs;
            }
        }
        // Presses count where the rules apply them: in the ride, before the fall.
        if (sim.main == RideMainPhase::Ride)
            out.presses += (input.right() ? 1 : 0) + (input.left() ? 1 : 0);
        RidePass(sim, input);
    }
    out.over = RideIsOver(sim);
    out.finalMs = sim.vars.finalMs;
    out.passes = sim.passes;
    out.fallPass = sim.fallPass;
    out.fallSide = sim.fallSide;
    return out;
}

const char* CheckReplay(const Replay& replay, ReplayOutcome* outcome)
{
    const char* why = nullptr;
    if (!RideStartIsLegal(replay.start, &why))
        return why;
    if (replay.bullFrame > 1 || replay.bullAnimCounter > kMaxBullAnimCounter)
        return "the bull's trot animation is in a state the game cannot be in";
    const ReplayOutcome played = PlayReplay(replay);
    if (outcome)
        *outcome = played;
    if (!played.over)
        return "the rider does not fall within the replay's passes";
    if (played.passes != replay.passCount)
        return "the final time is taken before the replay's last pass";
    if (played.finalMs != replay.finalMs)
        return "the replay's final time is not the one its inputs give";
    if (played.fallSide != replay.fallSide)
        return "the replay's fall side is not the one its inputs give";
    return nullptr;
}
