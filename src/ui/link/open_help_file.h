// open_help_file.h -- the help command: opens the HTML help page that lies next to the
// program (its own path with the extension ".html"), else the installed one in the game's
// data folder (share/miron-rodeo/ of the program's installation), or says that it is missing.
#pragma once

#include "framework/mg_game.h"

#include <string>

// True when path names something that exists and is not a directory; readOnly, when given,
// tells whether the user may not write it.
bool mgFileExists(const std::string& path, bool* readOnly = nullptr);

// The help page's path for a program path: the file name's extension replaced by ".html",
// or ".html" appended when the file name has none. A full stop in a folder name is not an
// extension.
std::string mgHelpFilePath(const std::string& programPath);

// The installed help page for a program path: the page's file name in the game's data folder
// of the installation the program lies in (/usr/bin/x -> /usr/share/miron-rodeo/x.html).
std::string mgInstalledHelpFilePath(const std::string& programPath);

// Opens the help page for the running program, the one beside it first; when both are missing
// shows "ヘルプファイルが見つかりません。" captioned with the game's title, and when no program
// can show it, the link control's failure box (open_failure.h). True when opened.
bool OpenHelpFile(const MgGameInfo& info);
