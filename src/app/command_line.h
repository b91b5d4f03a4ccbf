// command_line.h -- the program's command line, read before the toolkit starts: "--help" and
// "--version" print and end without opening a window; "--replay FILE" starts the game and
// watches the ride kept in FILE (or passes it on to the copy already running); anything else
// is refused with exit 2. The same checks read a replay that a later copy passed on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct MgCommandLine {
    bool run = true;      // false: the program ends at once with exitCode
    int exitCode = 0;     // 0 after --help/--version, 2 for an argument we do not know
    std::string output;   // for standard output (--help, --version)
    std::string error;    // for standard error, one line ending in '\n'
    // --replay: the replay to watch once the game has started, an absolute path (a relative
    // one is taken from the current folder) or a URL as given (anything with "://")
    std::string replayFile;
};

// The longest replay name taken: a path's longest on Linux.
inline constexpr std::size_t kMaxReplayNameBytes = 4096;

// args are the arguments after the program's name.
MgCommandLine mgReadCommandLine(const std::vector<std::string>& args);

// A replay that a later copy passed on, read as "--replay NAME" is, except that a relative
// path is refused: it would be taken from the wrong folder.
MgCommandLine mgReadPassedOnReplay(const std::string& name);
