// score_message -- prints the score message ("Z" and hexadecimal) of a ride of MS
// milliseconds for the install token TICK:TIME, as the game puts it into the ranking URL.
// The package test registers it with the installed server.
//   score_message MS TICK TIME
#include "records/core/mg_info_record.h"
#include "records/core/score_message.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: score_message MS TICK TIME\n");
        return 2;
    }
    const auto ms = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    const InstallToken token{static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)),
                             static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10))};
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ms * 0.001); // as the game formats it
    std::printf("Z%s\n", PackScoreMessage(kProductCode, text, ms, token).c_str());
    return 0;
}
