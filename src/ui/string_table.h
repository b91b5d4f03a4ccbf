// string_table.h -- the program's string table: numbered UI texts (UTF-8).
// The only place where the tip texts, the home page and ranking URLs and the product title
// are written down; every window that shows one of them loads it from here by id.
#pragma once

// Ids of the entries that more than one module uses.
enum MgStringId : unsigned {
    kStrNewGame = 1000,
    kStrPause = 1001,
    kStrStop = 1002,
    kStrRecords = 1004,
    kStrAbout = 1006,
    kStrExit = 1007,
    kStrHomePageUrl = 1008,
    kStrProductTitle = 1010,
    kStrHelp = 1011,
    kStrSendTip = 1101,
    kStrRankingUrl = 1103,
};

// The text of string `id`, or "" when the table has no such entry (never null).
const char* mgLoadString(unsigned id);
