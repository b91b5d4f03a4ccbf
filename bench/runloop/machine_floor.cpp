// machine_floor.cpp -- what this machine charges any 16 ms loop, whatever its code: a one-shot
// absolute timer every 16 ms that does nothing but wake (idle), or the same loop copying one
// 400 x 300 32-bit frame each tick (copy). The run-loop benchmark runs it beside the game, so
// that the game's figures can be read against the floor under the same load.
//
// Usage: machine_floor SECONDS idle|copy
// Prints one line: CPU in percent of one core, then tick lateness p50, p99 and max in ms.
#include <sys/resource.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr int64_t kNsPerMs = 1000000;
constexpr int64_t kTickNs = 16 * kNsPerMs;
constexpr size_t kFrameBytes = 400 * 300 * 4;
constexpr size_t kSheetBytes = 3 * kFrameBytes; // a source larger than the frame, as a sheet is

int64_t monotonicNs()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int64_t processCpuNs()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ns = [](const timeval& t) {
        return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_usec) * 1000;
    };
    return ns(usage.ru_utime) + ns(usage.ru_stime);
}

struct Loop {
    double cpuPercent = 0;
    std::vector<int64_t> lateNs; // sorted
};

// Ticks for `seconds`, each woken by the timer at its due time; `work` runs in every tick.
template <class Work>
Loop runLoop(int timer, double seconds, Work work)
{
    Loop loop;
    const int ticks = int(seconds * 1000 / 16);
    loop.lateNs.reserve(size_t(ticks));
    int64_t due = (monotonicNs() / kNsPerMs + 16) * kNsPerMs;
    const int64_t cpuBefore = processCpuNs();
    const int64_t wallBefore = monotonicNs();
    for (int i = 0; i < ticks; ++i, due += kTickNs) {
        itimerspec at = {};
        at.it_value.tv_sec = time_t(due / 1000000000);
        at.it_value.tv_nsec = long(due % 1000000000);
        timerfd_settime(timer, TFD_TIMER_ABSTIME, &at, nullptr);
        uint64_t expirations = 0;
        if (read(timer, &expirations, sizeof expirations) != sizeof expirations)
            std::exit(1);
        loop.lateNs.push_back(monotonicNs() - due);
        work();
    }
    const double wall = double(monotonicNs() - wallBefore);
    loop.cpuPercent = double(processCpuNs() - cpuBefore) / wall * 100;
    std::sort(loop.lateNs.begin(), loop.lateNs.end());
    return loop;
}

double percentileMs(const std::vector<int64_t>& sorted, int p)
{
    return double(sorted[(sorted.size() - 1) * size_t(p) / 100]) / double(kNsPerMs);
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc == 3 ? std::atof(argv[1]) : 0;
    const std::string mode = argc == 3 ? argv[2] : "";
    if (seconds < 1 || (mode != "idle" && mode != "copy")) {
        std::fprintf(stderr, "usage: machine_floor SECONDS idle|copy (SECONDS at least 1)\n");
        return 2;
    }
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer < 0) {
        std::perror("timerfd_create");
        return 1;
    }
    // Touched once before the loop, so that no tick pays for first-touch page faults.
    std::vector<uint8_t> sheet(kSheetBytes, 1), frame(kFrameBytes, 0);
    size_t offset = 0;

    const Loop loop = mode == "idle" ? runLoop(timer, seconds, [] {}) : runLoop(timer, seconds, [&] {
        // A scroll: the frame's source moves on a row's worth of bytes every tick.
        std::memcpy(frame.data(), sheet.data() + offset, kFrameBytes);
        offset = (offset + 1600) % (kSheetBytes - kFrameBytes);
    });
    std::printf("%.4f %.3f %.3f %.3f\n", loop.cpuPercent, percentileMs(loop.lateNs, 50),
                percentileMs(loop.lateNs, 99), percentileMs(loop.lateNs, 100));
    close(timer);
    return 0;
}
