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
};
