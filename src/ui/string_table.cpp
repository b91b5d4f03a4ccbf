#include "ui/string_table.h"

#include "ui/command_ids.h"
#include "ui/shown_texts.h"

#include <QCoreApplication>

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
    {kCmdNewGame, QT_TRANSLATE_NOOP("Mg", "新遊戲(F5)")},
    {kCmdPause, QT_TRANSLATE_NOOP("Mg", "暫停(F6)")},
    {kCmdStop, QT_TRANSLATE_NOOP("Mg", "終止(F7)")},
    {kCmdRecords, QT_TRANSLATE_NOOP("Mg", "記錄(F8)")},
    {kCmdAbout, QT_TRANSLATE_NOOP("Mg", "關於(F10)")},
    {kCmdExit, QT_TRANSLATE_NOOP("Mg", "離開遊戲(ESC)")},
    {kStrHomePageUrl, "http://tapperhouse.test/"},
    {kStrProductTitle, QT_TRANSLATE_NOOP("Mg", "TAPPERHOUSE ミロンのロデオ")},
    {kCmdHelp, QT_TRANSLATE_NOOP("Mg", "說明主題(F9)")},
    {kStrSendTip, QT_TRANSLATE_NOOP("Mg", "前往軟體首頁")},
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

QString mgLoadText(unsigned id)
{
    return mgShownText(mgLoadString(id));
}
