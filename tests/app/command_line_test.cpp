// The command line read before the toolkit starts, and the window system chosen for a
// display environment with the one line said when none can be opened.
#include "app/command_line.h"
#include "app/display_start.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

struct ArgsCase {
    const char* name;
    std::vector<std::string> args;
    bool run;
    int exitCode;
    const char* outputStart; // what standard output begins with ("" for nothing)
    const char* error;       // the whole of standard error
};

TEST(CommandLine, AnswersHelpAndVersionAndRefusesEverythingElse)
{
    const ArgsCase cases[] = {
        {"no arguments: the game runs", {}, true, 0, "", ""},
        {"help", {"--help"}, false, 0, "Usage: miron-rodeo [--help | --version | --replay FILE|URL]\n", ""},
        {"version", {"--version"}, false, 0, "miron-rodeo 1.00\n", ""},
        {"help wins over version", {"--version", "--help"}, false, 0, "Usage: ", ""},
        {"unknown option", {"--fullscreen"}, false, 2, "",
         "miron-rodeo: unknown argument '--fullscreen' (see miron-rodeo --help)\n"},
        {"a short option is unknown too", {"-h"}, false, 2, "",
         "miron-rodeo: unknown argument '-h' (see miron-rodeo --help)\n"},
        {"the first unknown one is named, even after --help", {"--help", "x", "y"}, false, 2, "",
         "miron-rodeo: unknown argument 'x' (see miron-rodeo --help)\n"},
        {"a toolkit option is not ours", {"-platform", "xcb"}, false, 2, "",
         "miron-rodeo: unknown argument '-platform' (see miron-rodeo --help)\n"},
        {"an empty argument", {""}, false, 2, "",
         "miron-rodeo: unknown argument '' (see miron-rodeo --help)\n"},
        {"control characters stay on one line", {"a\nb\x1b[31m"}, false, 2, "",
         "miron-rodeo: unknown argument 'a?b?[31m' (see miron-rodeo --help)\n"},
    };
    for (const ArgsCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MgCommandLine got = mgReadCommandLine(c.args);
        EXPECT_EQ(got.run, c.run);
        EXPECT_EQ(got.exitCode, c.exitCode);
        EXPECT_EQ(got.output.substr(0, std::string(c.outputStart).size()), c.outputStart);
        EXPECT_EQ(got.output.empty(), std::string(c.outputStart).empty());
        EXPECT_EQ(got.error, c.error);
    }
}

TEST(CommandLine, ReplayNamesOneFileToWatch)
{
    const std::string here = std::filesystem::current_path().string();
    const MgCommandLine watch = mgReadCommandLine({"--replay", "ride.replay"});
    EXPECT_TRUE(watch.run);
    EXPECT_EQ(watch.replayFile, here + "/ride.replay")
        << "a relative path is made absolute, so that the copy already running finds it too";
    EXPECT_EQ(mgReadCommandLine({"--replay", "/x/../y.replay"}).replayFile, "/x/../y.replay");
    EXPECT_EQ(mgReadCommandLine({"--replay", "https://h/api/replay?player=0f"}).replayFile,
              "https://h/api/replay?player=0f")
        << "a URL stays as it is";
    EXPECT_EQ(mgReadCommandLine({"--replay", "--help"}).replayFile, here + "/--help")
        << "what follows --replay is the file, whatever it is called";
    const char* needsAFile = "miron-rodeo: --replay needs one file (see miron-rodeo --help)\n";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--replay"}, {"--replay", ""},
          {"--replay", "a.replay", "--replay", "b.replay"}}) {
        const MgCommandLine refused = mgReadCommandLine(args);
        EXPECT_FALSE(refused.run);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.error, needsAFile) << args.size() << " arguments";
    }
    EXPECT_FALSE(mgReadCommandLine({"--replay", "a.replay", "--version"}).run);
    const MgCommandLine tooLong =
        mgReadCommandLine({"--replay", "/" + std::string(kMaxReplayNameBytes, 'a')});
    EXPECT_FALSE(tooLong.run);
    EXPECT_EQ(tooLong.error, "miron-rodeo: --replay: a name of at most 4096 bytes\n");
    EXPECT_TRUE(mgReadCommandLine({"--replay", "/" + std::string(kMaxReplayNameBytes - 1, 'a')}).run);
}

TEST(CommandLine, ARelativeReplayFromAFolderThatIsGoneIsRefused)
{
    const std::filesystem::path back = std::filesystem::current_path();
    const std::filesystem::path gone = std::filesystem::temp_directory_path() / "mg-gone-folder";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);
    const MgCommandLine relative = mgReadCommandLine({"--replay", "a.replay"});
    const MgCommandLine absolute = mgReadCommandLine({"--replay", "/a.replay"});
    std::filesystem::current_path(back);
    EXPECT_FALSE(relative.run);
    EXPECT_EQ(relative.exitCode, 2);
    EXPECT_EQ(relative.error.rfind("miron-rodeo: --replay a.replay: ", 0), 0u) << relative.error;
    EXPECT_EQ(absolute.replayFile, "/a.replay");
}

TEST(CommandLine, AReplayPassedOnIsCheckedAsTheCommandLineIsAndMustBeAbsolute)
{
    const struct {
        const char* name;
        std::string replay;
        const char* watched; // nullptr: refused
        const char* error;
    } cases[] = {
        {"an absolute path", "/home/ann/a.replay", "/home/ann/a.replay", ""},
        {"a URL", "http://h:8611/api/replay?player=1", "http://h:8611/api/replay?player=1", ""},
        {"a relative path: the other copy's folder is not known here", "a.replay", nullptr,
         "miron-rodeo: --replay a.replay: not an absolute path\n"},
        {"control characters in a refused name stay on one line", "a\nb", nullptr,
         "miron-rodeo: --replay a?b: not an absolute path\n"},
        {"empty", "", nullptr, "miron-rodeo: --replay needs one file (see miron-rodeo --help)\n"},
        {"too long", "/" + std::string(kMaxReplayNameBytes, 'a'), nullptr,
         "miron-rodeo: --replay: a name of at most 4096 bytes\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MgCommandLine read = mgReadPassedOnReplay(c.replay);
        EXPECT_EQ(read.run, c.watched != nullptr);
        EXPECT_EQ(read.replayFile, c.watched ? c.watched : "");
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(CommandLine, HelpNamesTheKeysAndWhereTheRecordLives)
{
    const std::string help = mgReadCommandLine({"--help"}).output;
    for (const char* part : {"F5", "F6", "F7", "F8", "F9", "F10", "ESC",
                             "TAPPERHOUSE/ミロンのロデオ.conf"})
        EXPECT_NE(help.find(part), std::string::npos) << part;
}

struct DisplayCase {
    const char* name;
    MgDisplayEnv env;
    const char* platform;
    const char* message;
};

TEST(DisplayStart, RunsOnX11WhereThereIsADisplayAndSaysWhyNotInOneLine)
{
    const DisplayCase cases[] = {
        {"nothing set", {"", "", ""}, "",
         "miron-rodeo: cannot open the game window: no display is set (neither DISPLAY nor "
         "WAYLAND_DISPLAY)"},
        {"X11", {"", ":0", ""}, "xcb",
         "miron-rodeo: cannot open the game window: the X display ':0' cannot be reached"},
        {"Wayland session with XWayland runs on X11", {"", ":1", "wayland-0"}, "xcb",
         "miron-rodeo: cannot open the game window: the X display ':1' cannot be reached"},
        {"Wayland alone is left to the toolkit", {"", "", "wayland-0"}, "",
         "miron-rodeo: cannot open the game window: the Wayland display 'wayland-0' cannot be "
         "used (the game needs XWayland's DISPLAY or Qt's Wayland plugin)"},
        {"the user's own platform is kept", {"offscreen", ":0", "wayland-0"}, "",
         "miron-rodeo: cannot open the game window: the window system 'offscreen' "
         "(QT_QPA_PLATFORM) did not start"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mgChooseWindowSystem(c.env), c.platform);
        EXPECT_EQ(mgNoDisplayMessage(c.env), c.message);
    }
}

} // namespace
