// replay_info FILE -- reads a replay file, plays it, and prints its ride as the game's debug
// line does ("ride: <ms> ms, fell to the <side>, <passes> passes"), then "presses: <n>"; a
// file that cannot be read or checked is named with the reason, exit status 1. For the
// end-to-end tests.
#include "replay/replay_player.h"
#include "replay/replay_reader.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: replay_info FILE\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    const ReplayRead read = ReadReplay(bytes, "MX100");
    if (!read.ok) {
        std::fprintf(stderr, "%s: %s\n", argv[1], read.reason.c_str());
        return 1;
    }
    ReplayOutcome outcome;
    if (const char* why = CheckReplay(read.replay, &outcome)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why);
        return 1;
    }
    std::printf("ride: %u ms, fell to the %s, %u passes\n", outcome.finalMs,
                outcome.fallSide == RideFallSide::Right ? "right" : "left", outcome.passes);
    std::printf("presses: %u\n", outcome.presses);
    return 0;
}
