// mg_info_record.h -- everything the program remembers between runs: one 364-byte record,
// stored as it lies in memory (little-endian, no padding), so the field offsets are the
// storage format. Texts are UTF-8; every length limit counts bytes.
//
// The only code that turns the record into its stored bytes and back, places results in the
// top-ten table and names its entries. Part of the records core: no platform code, so that the
// ranking server links it too. Loading and saving: records/storage/record_storage.h.
//
// [SECTION] layout        MgInfoRecord, RankEntry, InstallToken
// [SECTION] bytes         RecordToBytes, RecordFromBytes, TokenToBytes (record_bytes.cpp)
// [SECTION] ranking       PlaceResult, AssignName (ranking.cpp)
// Sealing and byte-limited texts: records/core/seal.h, records/core/text_cut.h (included here).
#pragma once

#include "records/core/seal.h"
#include "records/core/text_cut.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] layout -------------------------------------------------------------------------

// The game's product code: the saved record's entry and the token file's key, the name of the
// single-instance lock, and the score message's first text, which the ranking server checks.
inline constexpr const char* kProductCode = "MX100";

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

// [SECTION] bytes --------------------------------------------------------------------------

inline constexpr size_t kRecordBytes = sizeof(MgInfoRecord); // 364
inline constexpr size_t kSealedRecordChars = 2 * kRecordBytes + 4; // 732
inline constexpr size_t kTokenBytes = sizeof(InstallToken); // 8

// The record as stored: little-endian whatever the host, at the offsets of the layout.
std::array<uint8_t, kRecordBytes> RecordToBytes(const MgInfoRecord& record);
// The record from stored bytes. Every text field is forced to end inside its field, so that a
// crafted value cannot make a reader run past it.
MgInfoRecord RecordFromBytes(const std::array<uint8_t, kRecordBytes>& bytes);

// The token as it lies at the start of the record, in the token file and in the score message.
std::array<uint8_t, kTokenBytes> TokenToBytes(const InstallToken& token);
InstallToken TokenFromBytes(const uint8_t* bytes); // kTokenBytes bytes

// [SECTION] ranking ------------------------------------------------------------------------

// Places a finished ride (time text "%7.3f" seconds, time in ms) in the table: at the first
// empty entry, or above the first entry whose time is not longer (ties go above; the entries
// below shift down with their names and the last falls out). The placed entry takes the time
// and keeps its old name until AssignName. Returns the placing 0..9, or -1 (table unchanged).
// The time text is cut to 8 bytes, what its field holds.
int PlaceResult(MgInfoRecord* record, const char* timeText, uint32_t ms);

// Names the entry at rank (0..9) and the record's last name: name cut to kNameLimitBytes
// without splitting a character. Out-of-range ranks change nothing. Called when the name-entry
// dialog is destroyed, however it was closed.
void AssignName(MgInfoRecord* record, int rank, const std::string& name);
