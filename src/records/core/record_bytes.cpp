// The record and the token in their stored byte form.
#include "records/core/mg_info_record.h"

#include "records/core/byte_order.h"

#include <cstring>

namespace {

void PutText(uint8_t* at, const char* field, size_t size) { std::memcpy(at, field, size); }

// Copies a stored text field and makes sure it ends inside the field.
void GetText(char* field, const uint8_t* at, size_t size)
{
    std::memcpy(field, at, size);
    field[size - 1] = '\0';
}

void PutToken(uint8_t* at, const InstallToken& token)
{
    PutU32LE(at, token.tickCount);
    PutU32LE(at + 4, token.calendarTime);
}

InstallToken GetToken(const uint8_t* at) { return InstallToken{GetU32LE(at), GetU32LE(at + 4)}; }

} // namespace

std::array<uint8_t, kRecordBytes> RecordToBytes(const MgInfoRecord& record)
{
    std::array<uint8_t, kRecordBytes> bytes{};
    uint8_t* out = bytes.data();
    PutToken(out + offsetof(MgInfoRecord, token), record.token);
    PutU32LE(out + offsetof(MgInfoRecord, windowX), static_cast<uint32_t>(record.windowX));
    PutU32LE(out + offsetof(MgInfoRecord, windowY), static_cast<uint32_t>(record.windowY));
    PutU32LE(out + offsetof(MgInfoRecord, totalClicks), record.totalClicks);
    PutU32LE(out + offsetof(MgInfoRecord, totalPlayMs), record.totalPlayMs);
    PutText(out + offsetof(MgInfoRecord, playerName), record.playerName, sizeof record.playerName);
    for (int i = 0; i < kRankCount; ++i) {
        const RankEntry& entry = record.ranking[i];
        uint8_t* at = out + offsetof(MgInfoRecord, ranking) + i * sizeof(RankEntry);
        PutText(at + offsetof(RankEntry, timeText), entry.timeText, sizeof entry.timeText);
        PutText(at + offsetof(RankEntry, name), entry.name, sizeof entry.name);
        PutU32LE(at + offsetof(RankEntry, timeMs), entry.timeMs);
    }
    return bytes;
}

MgInfoRecord RecordFromBytes(const std::array<uint8_t, kRecordBytes>& bytes)
{
    MgInfoRecord record{};
    const uint8_t* in = bytes.data();
    record.token = GetToken(in + offsetof(MgInfoRecord, token));
    record.windowX = static_cast<int32_t>(GetU32LE(in + offsetof(MgInfoRecord, windowX)));
    record.windowY = static_cast<int32_t>(GetU32LE(in + offsetof(MgInfoRecord, windowY)));
    record.totalClicks = GetU32LE(in + offsetof(MgInfoRecord, totalClicks));
    record.totalPlayMs = GetU32LE(in + offsetof(MgInfoRecord, totalPlayMs));
    GetText(record.playerName, in + offsetof(MgInfoRecord, playerName), sizeof record.playerName);
    for (int i = 0; i < kRankCount; ++i) {
        RankEntry& entry = record.ranking[i];
        const uint8_t* at = in + offsetof(MgInfoRecord, ranking) + i * sizeof(RankEntry);
        GetText(entry.timeText, at + offsetof(RankEntry, timeText), sizeof entry.timeText);
        GetText(entry.name, at + offsetof(RankEntry, name), sizeof entry.name);
        entry.timeMs = GetU32LE(at + offsetof(RankEntry, timeMs));
    }
    return record;
}

std::array<uint8_t, kTokenBytes> TokenToBytes(const InstallToken& token)
{
    std::array<uint8_t, kTokenBytes> bytes{};
    PutToken(bytes.data(), token);
    return bytes;
}

InstallToken TokenFromBytes(const uint8_t* bytes) { return GetToken(bytes); }
