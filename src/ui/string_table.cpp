#include "ui/string_table.h"

// The default ranking CGI is a build setting: the CMake cache variable MG_RANKING_URL
// (documented with its default in src/ui/CMakeLists.txt) arrives as this definition.
#ifndef MG_RANKING_URL
#error "MG_RANKING_URL must be defined by the build"
#endif

namespace {

struct StringEntry {
    unsigned id;
    const char* text;
};

constexpr StringEntry kStrings[] = {
    {kStrNewGame, "新遊戲(F5)"},
    {kStrPause, "暫停(F6)"},
    {kStrStop, "終止(F7)"},
    {kStrRecords, "記錄(F8)"},
    {kStrAbout, "關於(F10)"},
    {kStrExit, "離開遊戲(ESC)"},
    {kStrHomePageUrl, "http://tapperhouse.test/"},
    {kStrProductTitle, "TAPPERHOUSE ミロンのロデオ"},
    {kStrHelp, "說明主題(F9)"},
    {kStrSendTip, "前往軟體首頁"},
    {kStrRankingUrl, MG_RANKING_URL},
};

} // namespace

const char* mgLoadString(unsigned id)
{
    for (const StringEntry& entry : kStrings) {
        if (entry.id == id)
            return entry.text;
    }
    return "";
}
