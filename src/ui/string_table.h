// string_table.h -- the program's string table: numbered UI texts (UTF-8).
// The only place where the tip texts, the home page and ranking URLs and the product title
// are written down; every window that shows one of them loads it from here by id.
#pragma once

// Ids of the entries that more than one module uses. The toolbar buttons' tips are the
// entries of their command ids (ui/command_ids.h).
enum MgStringId : unsigned {
    kStrHomePageUrl = 1008,
    kStrProductTitle = 1010,
    kStrSendTip = 1101,
    kStrRankingUrl = 1103,
};

// The text of string `id`, or "" when the table has no such entry (never null). As written
// in the table: URLs are used so, and what is shown goes through mgLoadText.
const char* mgLoadString(unsigned id);

class QString;
// The text of string `id` in the player's language (the table's own text when there is no
// translation).
QString mgLoadText(unsigned id);
