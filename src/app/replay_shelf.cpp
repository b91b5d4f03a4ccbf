#include "app/replay_shelf.h"

#include "platform/data_folder.h"
#include "replay/replay_player.h"
#include "replay/replay_reader.h"
#include "replay/replay_writer.h"

#include <cstdio>

namespace {

bool RowIsEmpty(const MgInfoRecord& record, int row)
{
    return record.ranking[row].timeText[0] == '\0';
}

} // namespace

std::string CReplayShelf::FileName(int row)
{
    char name[32];
    std::snprintf(name, sizeof name, "top-%02d.replay", row + 1);
    return name;
}

void CReplayShelf::Tidy(const MgInfoRecord& record)
{
    platform::DataFolder* folder = platform::replayFolder();
    if (folder == nullptr)
        return;
    for (int row = 0; row < kRankCount; ++row)
        if (RowIsEmpty(record, row))
            folder->remove(FileName(row));
}

void CReplayShelf::Place(int rank, bool rowsMoved, const Replay* ride)
{
    platform::DataFolder* folder = platform::replayFolder();
    if (folder == nullptr || rank < 0 || rank >= kRankCount)
        return;
    if (rowsMoved) {
        // From the bottom up, so that no file is moved onto one that has not moved yet.
        folder->remove(FileName(kRankCount - 1));
        for (int row = kRankCount - 2; row >= rank; --row)
            folder->rename(FileName(row), FileName(row + 1));
    }
    if (ride == nullptr) {
        folder->remove(FileName(rank));
        return;
    }
    if (!folder->write(FileName(rank), WriteReplay(*ride)))
        Tell("the ride of place " + std::to_string(rank + 1) + " is not kept: " +
             folder->lastFailure());
}

std::optional<Replay> CReplayShelf::RowReplay(const MgInfoRecord& record, int row,
                                              const std::string& productCode)
{
    platform::DataFolder* folder = platform::replayFolder();
    if (folder == nullptr || row < 0 || row >= kRankCount || RowIsEmpty(record, row))
        return std::nullopt;
    std::vector<uint8_t> bytes;
    if (!folder->read(FileName(row), &bytes))
        return std::nullopt;
    const std::string file = folder->path(FileName(row));
    const ReplayRead read = ReadReplay(bytes, productCode);
    if (!read.ok) {
        Tell(file + " is ignored: " + read.reason);
        return std::nullopt;
    }
    ReplayOutcome outcome;
    if (const char* why = CheckReplay(read.replay, &outcome)) {
        Tell(file + " is ignored: " + why);
        return std::nullopt;
    }
    if (outcome.finalMs != record.ranking[row].timeMs) {
        Tell(file + " is ignored: its ride lasts " + std::to_string(outcome.finalMs) +
             " ms, place " + std::to_string(row + 1) + " of the top ten " +
             std::to_string(record.ranking[row].timeMs) + " ms");
        return std::nullopt;
    }
    return read.replay;
}

void CReplayShelf::Tell(const std::string& text)
{
    if (m_told.insert(text).second)
        std::fprintf(stderr, "miron-rodeo: %s\n", text.c_str());
}
