// mg_info_record.h -- everything the program remembers between runs: one 364-byte record,
// stored as it lies in memory (little-endian, no padding), so the field offsets are the
// storage format. Texts are UTF-8; every length limit counts bytes.
//
// The only code that reads or writes the stored record and the token file, places results in
// the top-ten table and names its entries. Plain C++: the storage is reached through the
// installed platform::ProfileStore, the default window position through platform::workArea.
//
// [SECTION] layout        MgInfoRecord, RankEntry, InstallToken
// [SECTION] storage       LoadRecord, SaveRecord, RestoreToken, WriteToken (record_storage.cpp)
// [SECTION] ranking       PlaceResult, AssignName (ranking.cpp)
// [SECTION] score message PackScoreMessage (score_message.cpp)
// Sealing and byte-limited texts: records/seal.h, records/text_cut.h (included here).
#pragma once

#include "records/seal.h"
#include "records/text_cut.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// [SECTION] layout -------------------------------------------------------------------------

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

// [SECTION] storage ------------------------------------------------------------------------

inline constexpr size_t kRecordBytes = sizeof(MgInfoRecord); // 364
inline constexpr size_t kSealedRecordChars = 2 * kRecordBytes + 4; // 732
inline constexpr const char* kProfileSection = "mgInfo";        // the entry is the product code
inline constexpr const char* kTokenSection = "vertical settings"; // the key is the product code
inline constexpr const char* kDefaultPlayerName = "\xE3\x81\x82\xE3\x81\xAA\xE3\x81\x9F"; // "あなた"
// The default window position centres a window of this outer size on the work area.
inline constexpr int kDefaultWindowWidth = 406;
inline constexpr int kDefaultWindowHeight = 361;

// The record as stored: little-endian whatever the host, at the offsets of the layout.
std::array<uint8_t, kRecordBytes> RecordToBytes(const MgInfoRecord& record);
// The record from stored bytes. Every text field is forced to end inside its field, so that a
// crafted value cannot make a reader run past it.
MgInfoRecord RecordFromBytes(const std::array<uint8_t, kRecordBytes>& bytes);

// Called once by CMgFrame::InitialPlacement, before the frame is placed. Fills the record from
// the profile value (section kProfileSection, entry code), or, when that is missing or not a
// valid seal of 364 bytes, with defaults: the token from the token file (or a new one, written
// there), no clicks or play time, the window centred on the work area, kDefaultPlayerName and
// an empty table. A loaded record's token is written to the token file. Never fails.
void LoadRecord(MgInfoRecord* record, const char* code);

// Seals the record and replaces the profile value. The write is atomic; false when the value
// was not stored (no store, no code, a failed write). Called when the frame is destroyed and
// right after a placed ride has been named.
bool SaveRecord(const MgInfoRecord& record, const char* code);

// The token file side. RestoreToken puts the token from the token file into the record and
// returns true; when the file holds no valid token (missing, "_default", not 16 hexadecimal
// characters) it makes a new one (clock ms, calendar seconds), writes it and returns false.
bool RestoreToken(const char* code, MgInfoRecord* record);
// Writes the record's token as 16 hexadecimal characters. False when it was not stored.
bool WriteToken(const char* code, const MgInfoRecord& record);
// A new token: the clock's milliseconds and the calendar time in seconds.
InstallToken MakeInstallToken();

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

// [SECTION] score message ------------------------------------------------------------------

inline constexpr size_t kScoreTextLimitBytes = 255; // a length byte each

// The sealed score message [len1][text1][len2][text2][value LE 32][token 8], 2 * (len1 + len2
// + 14) + 4 characters. Texts longer than 255 bytes are cut without splitting a character.
std::string PackScoreMessage(const std::string& text1, const std::string& text2, uint32_t value,
                             const InstallToken& token);
