// How fast replays of 60 s rides play without display on one core (what a ranking server
// checking every ride it is sent can afford), from a replay in memory and from its file's
// bytes (read, start checked, played, result compared), and how large such a file is. The
// rides: a rider who answers every lean with the other button, then lets himself fall.
#include "replay/replay_player.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

Replay SixtySecondRide(uint32_t seed)
{
    replaytest::BotPlan plan;
    plan.start = replaytest::BotStart(seed);
    plan.rideMs = 60'000;
    return replaytest::BotRide(plan);
}

void Play(benchmark::State& state)
{
    const Replay replay = SixtySecondRide(1);
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayReplay(replay).finalMs);
    state.SetItemsProcessed(state.iterations());
    state.counters["ride_ms"] = replay.finalMs;
    state.counters["passes"] = replay.passCount;
}
BENCHMARK(Play)->Unit(benchmark::kMicrosecond);

void ReadAndCheck(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = WriteReplay(SixtySecondRide(2));
    for (auto _ : state) {
        const ReplayRead read = ReadReplay(bytes, "MX100");
        benchmark::DoNotOptimize(CheckReplay(read.replay));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ReadAndCheck)->Unit(benchmark::kMicrosecond);

// The size of a minute of riding, for the bot's rides and at exactly six presses a second.
void PrintSizes()
{
    double bytes = 0, minutes = 0, presses = 0;
    for (uint32_t seed = 0; seed < 10; ++seed) {
        const Replay replay = SixtySecondRide(seed);
        bytes += static_cast<double>(WriteReplay(replay).size());
        minutes += replay.finalMs / 60'000.0;
        presses += static_cast<double>(PlayReplay(replay).presses);
    }
    Replay even = SixtySecondRide(0);
    even.events.clear();
    even.passCount = 101 + 3'750;
    for (uint32_t i = 0; i < 360; ++i)
        even.events.push_back({101 + i * 10, RideInput{i % 2 ? kRideLeftPress : kRideRightPress}, 0});
    std::printf("replay size: %.0f bytes per minute of ride (%.1f presses/s); "
                "60 s at 6 presses/s: %zu bytes\n",
                bytes / minutes, presses / (minutes * 60.0), WriteReplay(even).size());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintSizes();
    return 0;
}
