// record_storage.h -- the game's side of the saved record: the profile value that holds the
// sealed record and the token file that keeps the installation's token apart from it.
//
// The only code that reads or writes them. Reached through the installed
// platform::ProfileStore; the default window position comes from platform::workArea. The
// record's layout and sealing are the records core's (records/core/).
#pragma once

#include "records/core/mg_info_record.h"

#include <string>

inline constexpr const char* kProfileSection = "mgInfo";        // the entry is the product code
inline constexpr const char* kTokenSection = "vertical settings"; // the key is the product code
inline constexpr const char* kDefaultPlayerName = "\xE3\x81\x82\xE3\x81\xAA\xE3\x81\x9F"; // "あなた"
// The default window position centres a window of this outer size on the work area.
inline constexpr int kDefaultWindowWidth = 406;
inline constexpr int kDefaultWindowHeight = 361;

// Called once by CMgFrame::InitialPlacement, before the frame is placed. Fills the record from
// the profile value (section kProfileSection, entry code), or, when that is missing or not a
// valid seal of 364 bytes, with defaults: the token from the token file (or a new one, written
// there), no clicks or play time, the window centred on the work area, kDefaultPlayerName and
// an empty table. A loaded record's token is written to the token file. Never fails.
void LoadRecord(MgInfoRecord* record, const char* code);

// Seals the record and replaces the profile value. The write is atomic; false when the value
// was not stored (no store, no code, a failed write), and then *failure (when given) names the
// file and the reason. Called when the frame is destroyed and right after a placed ride has
// been named.
bool SaveRecord(const MgInfoRecord& record, const char* code, std::string* failure = nullptr);

// The token file side. RestoreToken puts the token from the token file into the record and
// returns true; when the file holds no valid token (missing, "_default", not 16 hexadecimal
// characters) it makes a new one (clock ms, calendar seconds), writes it and returns false.
bool RestoreToken(const char* code, MgInfoRecord* record);
// Writes the record's token as 16 hexadecimal characters. False when it was not stored.
bool WriteToken(const char* code, const MgInfoRecord& record);
// A new token: the clock's milliseconds and the calendar time in seconds.
InstallToken MakeInstallToken();
