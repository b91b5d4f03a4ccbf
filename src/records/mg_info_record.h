// mg_info_record.h -- everything the program remembers between runs: one 364-byte record,
// stored as it lies in memory (little-endian, no padding), so the field offsets are the
// storage format. Texts are UTF-8; every length limit counts bytes.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int kRankCount = 10;
inline constexpr int kNameLimitBytes = 16; // bytes of a name actually used

// The per-installation token: made once, kept in the record and in the token file.
struct InstallToken {
    uint32_t tickCount; // ms tick when it was made
    uint32_t calendarTime; // seconds since the epoch when it was made
};

struct RankEntry {
    char timeText[9];  // "%7.3f" seconds; empty: the entry is empty
    char name[19];     // at most 16 bytes used
    uint32_t timeMs;   // the ranking key
};

struct MgInfoRecord {
    InstallToken token;
    int32_t windowX;       // main window's normal position, screen pixels
    int32_t windowY;
    uint32_t totalClicks;  // counted presses on the picture
    uint32_t totalPlayMs;  // time in the playing state, pauses left out
    char playerName[20];   // last name entered, at most 16 bytes used
    RankEntry ranking[kRankCount]; // best (longest) first
};

static_assert(sizeof(InstallToken) == 8);
static_assert(sizeof(RankEntry) == 32);
static_assert(offsetof(RankEntry, name) == 9);
static_assert(offsetof(RankEntry, timeMs) == 28);
static_assert(sizeof(MgInfoRecord) == 364);
static_assert(offsetof(MgInfoRecord, windowX) == 8);
static_assert(offsetof(MgInfoRecord, totalClicks) == 16);
static_assert(offsetof(MgInfoRecord, playerName) == 24);
static_assert(offsetof(MgInfoRecord, ranking) == 44);
