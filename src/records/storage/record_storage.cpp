// The stored record: loading with defaults, saving, and the token file.
#include "records/storage/record_storage.h"

#include "platform/clock.h"
#include "platform/profile_store.h"
#include "platform/work_area.h"

#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kAbsentToken = "_default"; // what an empty token file entry reads as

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

void LoadRecord(MgInfoRecord* record, const char* code)
{
    if (ReadSealedRecord(code, record)) {
        WriteToken(code, *record); // keeps the token file in step with the profile
        return;
    }
    SetDefaults(record, code);
}

bool SaveRecord(const MgInfoRecord& record, const char* code, std::string* failure)
{
    platform::ProfileStore* store = StoreFor(code);
    if (!store) {
        if (failure)
            *failure = "no profile to save into";
        return false;
    }
    const std::array<uint8_t, kRecordBytes> bytes = RecordToBytes(record);
    if (store->writeProfile(kProfileSection, code, Seal(bytes.data(), bytes.size())))
        return true;
    if (failure)
        *failure = store->lastFailure();
    return false;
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
        text != kAbsentToken && HexDecode(text, kTokenBytes, &bytes)) {
        record->token = TokenFromBytes(bytes.data());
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
    const std::array<uint8_t, kTokenBytes> bytes = TokenToBytes(record.token);
    return store->writeTokenFile(kTokenSection, code, HexEncode(bytes.data(), bytes.size()));
}
