// replay_digest -- rides of every kind made and played through the ride's rules, printed as
// one line each: the result and a digest of the whole state after every pass. Built several
// ways (unoptimised, the release flags, the host's newest instructions); the lines must not
// differ, or something that decides a ride depends on the build.
#include "replay/replay_player.h"
#include "replay/ride_bot.h"
#include "ride/ride_pass.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// FNV-1a over the state's bytes, field by field (no padding read).
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void add(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) {
            value ^= (v >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
};

uint64_t DigestOfPasses(const Replay& replay)
{
    Digest d;
    RideSim sim = RideSimStart(replay.start);
    size_t next = 0;
    for (uint32_t pass = 0; pass < replay.passCount; ++pass) {
        RideInput input;
        if (next < replay.events.size() && replay.events[next].pass == pass)
            input = replay.events[next++].input;
        RidePass(sim, input);
        d.add(std::bit_cast<uint32_t>(sim.vars.speed));
        d.add(std::bit_cast<uint32_t>(sim.vars.pitch));
        d.add(std::bit_cast<uint32_t>(sim.captionTimer));
        d.add(static_cast<uint16_t>(sim.vars.tilt));
        d.add(sim.vars.elapsedMs);
        d.add(sim.random.state);
        d.add(sim.buckCounter);
        d.add(static_cast<uint32_t>(sim.bull) << 8 | static_cast<uint32_t>(sim.main));
    }
    return d.value;
}

} // namespace

int main(int argc, char** argv)
{
    const int rides = argc > 1 ? std::atoi(argv[1]) : 60;
    for (int seed = 0; seed < rides; ++seed) {
        replaytest::BotPlan plan;
        plan.start = replaytest::BotStart(static_cast<uint32_t>(seed));
        plan.rideMs = 1'000 + static_cast<uint32_t>(seed) * 7'919 % 45'000;
        plan.fallSide = seed % 2 ? RideFallSide::Left : RideFallSide::Right;
        plan.minPressGap = 1 + static_cast<uint32_t>(seed) % 5;
        plan.bothButtonsEveryTenth = seed % 4 == 3;
        if (seed % 5 == 2)
            plan.pauses = {{120, 777}, {600, 16}};
        const Replay replay = replaytest::BotRide(plan);
        const ReplayOutcome outcome = PlayReplay(replay);
        std::printf("%d %u %u %u %d %016llx\n", seed, outcome.finalMs, outcome.passes,
                    outcome.fallPass, static_cast<int>(outcome.fallSide),
                    static_cast<unsigned long long>(DigestOfPasses(replay)));
    }
    return 0;
}
