// command_ids.h -- the program's command ids: the toolbar buttons' control ids, the keys'
// commands, and the ids of the buttons' tip texts in the string table, all one number each.
#pragma once

enum MgCommand : int {
    kCmdNewGame = 1000,
    kCmdPause = 1001,
    kCmdStop = 1002,
    kCmdTogglePause = 1003, // F6 only; no button carries it
    kCmdRecords = 1004,
    kCmdAbout = 1006,
    kCmdExit = 1007,
    kCmdHelp = 1011,
    // Keys and the window menu only: the toolbar keeps its designed buttons.
    kCmdScaleUp = 1201,    // Ctrl+plus
    kCmdScaleDown = 1202,  // Ctrl+minus
    kCmdFullScreen = 1203, // F11, Alt+Enter
    kCmdSound = 1204,      // M
    kCmdWindowMenu = 1205, // the Menu key, Shift+F10
};
