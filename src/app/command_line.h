// command_line.h -- the program's command line, read before the toolkit starts: "--help" and
// "--version" print and end without opening a window; "--replay FILE" starts the game and
// watches the ride kept in FILE; anything else is refused with exit 2.
#pragma once

#include <string>
#include <vector>

struct MgCommandLine {
    bool run = true;      // false: the program ends at once with exitCode
    int exitCode = 0;     // 0 after --help/--version, 2 for an argument we do not know
    std::string output;   // for standard output (--help, --version)
    std::string error;    // for standard error, one line ending in '\n'
    std::string replayFile; // --replay: the replay to watch once the game has started
};

// args are the arguments after the program's name.
MgCommandLine mgReadCommandLine(const std::vector<std::string>& args);
