/*
 * Reads the arguments in one pass, then checks the result as a whole. The loop only notes which
 * options were seen and stops at the first argument it can't take; afterwards a replay path is
 * made absolute and its length checked, and help or version text is filled in last. A replay name
 * passed on by another copy goes through the same reader after one extra check, so both routes
 * share their rules. Nothing is printed here: text and exit code go back in the result.
 */
#include "app/command_line.h"

#include <filesystem>
#include <system_error>

#ifndef MG_VERSION
#error "MG_VERSION is set by the build from the project's version"
#endif

namespace {

constexpr const char* kHelpText =
    "Usage: miron-rodeo [--help | --version | --replay FILE|URL]\n"
    "ミロンのロデオ: keep the rider on the bucking bull with the left and right mouse\n"
    "buttons, faster and faster, for as long as you can.\n"
    "\n"
    "  --help      show this help and end\n"
    "  --version   show the version and end\n"
    "  --replay FILE|URL\n"
    "              watch the ride kept in FILE again (Esc or a click ends it), then play;\n"
    "              an http(s) URL is fetched first (a ranking's /api/replay?player=ID);\n"
    "              when the game already runs, that copy watches it, after a ride under way\n"
    "\n"
    "Keys: F5 or a click on the picture starts a ride, F6 pauses, F7 stops, F8 shows the\n"
    "top ten, F9 the help page, F10 the about box, ESC ends the game.\n"
    "Ctrl+plus and Ctrl+minus make the picture larger and smaller (whole-number scales), F11\n"
    "or Alt+Enter switches full screen, M turns all sound off and on; a right click on the\n"
    "toolbar (or the Menu key) opens the window menu with the same choices.\n"
    "Texts are English when the system's locale or LANGUAGE asks for English.\n"
    "The top ten, play time and clicks are kept in\n"
    "$XDG_CONFIG_HOME/TAPPERHOUSE/ミロンのロデオ.conf (~/.config when XDG_CONFIG_HOME is not\n"
    "set); delete that file to start afresh. The scale and the sound switch are kept apart\n"
    "from it, in ミロンのロデオ-settings.conf beside it. The rides of the top ten are kept\n"
    "as replays in $XDG_DATA_HOME/TAPPERHOUSE/ミロンのロデオ/replays (~/.local/share); F8\n"
    "and a double-click on a row watches one again.\n";

// An argument is echoed on one line: control characters (escapes, line breaks) become '?'.
std::string printable(const std::string& text)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 Japanese names, would
    // be negative, count as below 0x20 and turn into '?'.
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

// Starts from a fresh result, so a replay name or help request read before the error is dropped.
MgCommandLine refused(const std::string& error)
{
    MgCommandLine result;
    result.run = false;
    result.exitCode = 2;
    result.error = "miron-rodeo: " + error + "\n";
    return result;
}

// The mark may stand anywhere in the name, so a relative path containing "://" counts as a URL
// too.
bool isUrl(const std::string& name) { return name.find("://") != std::string::npos; }

} // namespace

MgCommandLine mgReadCommandLine(const std::vector<std::string>& args)
{
    MgCommandLine result;
    bool help = false;
    bool infoOnly = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help") {
            help = true;
            infoOnly = true;
        } else if (arg == "--version") {
            infoOnly = true;
        } else if (arg == "--replay" && i + 1 < args.size() && !args[i + 1].empty() &&
                   result.replayFile.empty()) {
            // Stepping i past the value keeps it from being read as an option: "--replay --help"
            // takes "--help" as the file name.
            result.replayFile = args[++i];
        } else if (arg == "--replay") {
            // Reached when the value is missing or empty, or when a replay was already given.
            return refused("--replay needs one file (see miron-rodeo --help)");
        } else {
            return refused("unknown argument '" + printable(arg) + "' (see miron-rodeo --help)");
        }
    }
    // A path names the same file wherever it is read: in this copy, or in the copy already
    // running, which has its own current folder. A URL stays as it is.
    if (!result.replayFile.empty() && !isUrl(result.replayFile)) {
        // With an error code the call reports failure here instead of throwing. It doesn't look
        // for the file, so a missing one passes.
        std::error_code failed;
        const std::filesystem::path absolute = std::filesystem::absolute(result.replayFile, failed);
        if (failed)
            return refused("--replay " + printable(result.replayFile) + ": " + failed.message());
        result.replayFile = absolute.string();
    }
    // Measured after the path became absolute, so a short relative name can be refused in a deep
    // folder. Exactly 4096 bytes still passes.
    if (result.replayFile.size() > kMaxReplayNameBytes)
        return refused("--replay: a name of at most " + std::to_string(kMaxReplayNameBytes) +
                       " bytes");
    if (!infoOnly)
        return result;
    // As with other programs, --help wins over --version.
    result.run = false;
    result.output = help ? kHelpText : std::string("miron-rodeo ") + MG_VERSION + "\n";
    return result;
}

MgCommandLine mgReadPassedOnReplay(const std::string& name)
{
    // An empty name is let through here because the reader below refuses it with its own message.
    if (!name.empty() && !isUrl(name) && !std::filesystem::path(name).is_absolute())
        return refused("--replay " + printable(name) + ": not an absolute path");
    return mgReadCommandLine({"--replay", name});
}
