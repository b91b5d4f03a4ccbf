// bot_replay FILE RIDE_MS left|right -- writes the replay of a ride made without the game (the
// ride bot's: every lean answered until RIDE_MS, then a fall to the side named), for the
// end-to-end tests that need a replay to watch without riding one first.
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

int main(int argc, char** argv)
{
    if (argc != 4 || (std::strcmp(argv[3], "left") != 0 && std::strcmp(argv[3], "right") != 0)) {
        std::fprintf(stderr, "usage: bot_replay FILE RIDE_MS left|right\n");
        return 2;
    }
    replaytest::BotPlan plan;
    plan.rideMs = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
    plan.fallSide = std::strcmp(argv[3], "left") == 0 ? RideFallSide::Left : RideFallSide::Right;
    const std::vector<uint8_t> bytes = WriteReplay(replaytest::BotRide(plan));
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file ? 0 : 1;
}
