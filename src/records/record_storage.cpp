// The stored record: its byte form, loading with defaults, saving, and the token file.
#include "records/mg_info_record.h"

#include "platform/clock.h"
#include "platform/profile_store.h"
#include "platform/work_area.h"

#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kAbsentToken = "_default"; // what an empty token file entry reads as

// Little-endian fields, whatever the host's byte order.
void PutU32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

void PutText(uint8_t* at, const char* field, size_t size) { std::memcpy(at, field, size); }

// Copies a stored text field and makes sure it ends inside the field.
void GetText(char* field, const uint8_t* at, size_t size)
{
    std::memcpy(field, at, size);
    field[size - 1] = '\0';
}

void PutToken(uint8_t* at, const InstallToken& token)
{
    PutU32(at, token.tickCount);
    PutU32(at + 4, token.calendarTime);
}

InstallToken GetToken(const uint8_t* at) { return InstallToken{GetU32(at), GetU32(at + 4)}; }

platform::ProfileStore* StoreFor(const char* code)
{
    return (code && *code) ? platform::profileStore() : nullptr;
}

bool ReadSealedRecord(const char* code, MgInfoRecord* record)
{
    platform::ProfileStore* store = StoreFor(code);
    std::string text;
    if (!store || !store->readProfile(kProfileSection, code, &text))
        return false;
    // Only a text of 732 or 733 characters is a record; a 733rd character is ignored.
    if (text.size() / 2 != kSealedRecordChars / 2)
        return false;
    std::vector<uint8_t> bytes;
    if (!Unseal(text, kRecordBytes, &bytes))
        return false;
    std::array<uint8_t, kRecordBytes> stored;
    std::memcpy(stored.data(), bytes.data(), kRecordBytes);
    *record = RecordFromBytes(stored);
    return true;
}

void SetDefaults(MgInfoRecord* record, const char* code)
{
    std::memset(record, 0, sizeof *record); // also the timeMs of the empty entries
    RestoreToken(code, record);
    platform::Rect area;
    if (platform::workArea(&area)) {
        // Only the size counts, as for a work area at the origin.
        record->windowX = (area.width() - kDefaultWindowWidth) / 2;
        record->windowY = (area.height() - kDefaultWindowHeight) / 2;
    }
    CopyToField(record->playerName, sizeof record->playerName, kDefaultPlayerName,
                kNameLimitBytes);
}

} // namespace

std::array<uint8_t, kRecordBytes> RecordToBytes(const MgInfoRecord& record)
{
    std::array<uint8_t, kRecordBytes> bytes{};
    uint8_t* out = bytes.data();
    PutToken(out + offsetof(MgInfoRecord, token), record.token);
    PutU32(out + offsetof(MgInfoRecord, windowX), static_cast<uint32_t>(record.windowX));
    PutU32(out + offsetof(MgInfoRecord, windowY), static_cast<uint32_t>(record.windowY));
    PutU32(out + offsetof(MgInfoRecord, totalClicks), record.totalClicks);
    PutU32(out + offsetof(MgInfoRecord, totalPlayMs), record.totalPlayMs);
    PutText(out + offsetof(MgInfoRecord, playerName), record.playerName, sizeof record.playerName);
    for (int i = 0; i < kRankCount; ++i) {
        const RankEntry& entry = record.ranking[i];
        uint8_t* at = out + offsetof(MgInfoRecord, ranking) + i * sizeof(RankEntry);
        PutText(at + offsetof(RankEntry, timeText), entry.timeText, sizeof entry.timeText);
        PutText(at + offsetof(RankEntry, name), entry.name, sizeof entry.name);
        PutU32(at + offsetof(RankEntry, timeMs), entry.timeMs);
    }
    return bytes;
}

MgInfoRecord RecordFromBytes(const std::array<uint8_t, kRecordBytes>& bytes)
{
    MgInfoRecord record{};
    const uint8_t* in = bytes.data();
    record.token = GetToken(in + offsetof(MgInfoRecord, token));
    record.windowX = static_cast<int32_t>(GetU32(in + offsetof(MgInfoRecord, windowX)));
    record.windowY = static_cast<int32_t>(GetU32(in + offsetof(MgInfoRecord, windowY)));
    record.totalClicks = GetU32(in + offsetof(MgInfoRecord, totalClicks));
    record.totalPlayMs = GetU32(in + offsetof(MgInfoRecord, totalPlayMs));
    GetText(record.playerName, in + offsetof(MgInfoRecord, playerName), sizeof record.playerName);
    for (int i = 0; i < kRankCount; ++i) {
        RankEntry& entry = record.ranking[i];
        const uint8_t* at = in + offsetof(MgInfoRecord, ranking) + i * sizeof(RankEntry);
        GetText(entry.timeText, at + offsetof(RankEntry, timeText), sizeof entry.timeText);
        GetText(entry.name, at + offsetof(RankEntry, name), sizeof entry.name);
        entry.timeMs = GetU32(at + offsetof(RankEntry, timeMs));
    }
    return record;
}

void LoadRecord(MgInfoRecord* record, const char* code)
{
    if (ReadSealedRecord(code, record)) {
        WriteToken(code, *record); // keeps the token file in step with the profile
        return;
    }
    SetDefaults(record, code);
}

bool SaveRecord(const MgInfoRecord& record, const char* code)
{
    platform::ProfileStore* store = StoreFor(code);
    if (!store)
        return false;
    const std::array<uint8_t, kRecordBytes> bytes = RecordToBytes(record);
    return store->writeProfile(kProfileSection, code, Seal(bytes.data(), bytes.size()));
}

InstallToken MakeInstallToken()
{
    return InstallToken{platform::nowMs(), static_cast<uint32_t>(std::time(nullptr))};
}

bool RestoreToken(const char* code, MgInfoRecord* record)
{
    platform::ProfileStore* store = StoreFor(code);
    std::string text;
    std::vector<uint8_t> bytes;
    if (store && store->readTokenFile(kTokenSection, code, &text) && !text.empty() &&
        text != kAbsentToken && HexDecode(text, sizeof(InstallToken), &bytes)) {
        record->token = GetToken(bytes.data());
        return true;
    }
    record->token = MakeInstallToken();
    WriteToken(code, *record);
    return false;
}

bool WriteToken(const char* code, const MgInfoRecord& record)
{
    platform::ProfileStore* store = StoreFor(code);
    if (!store)
        return false;
    uint8_t bytes[sizeof(InstallToken)];
    PutToken(bytes, record.token);
    return store->writeTokenFile(kTokenSection, code, HexEncode(bytes, sizeof bytes));
}
