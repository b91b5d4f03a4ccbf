// replay_shelf.h -- the top ten's replays beside the record: one file per row, "top-01.replay"
// to "top-10.replay" in the replay folder (platform/data_folder.h). A ride that places keeps
// its replay in its row's file, the files below move down with their rows, and a file whose
// row leaves the table is removed. A file that is damaged or whose ride does not give its
// row's time is ignored, and told on standard error; the row is never touched. The sealed
// record knows nothing of them. Main thread only.
#pragma once

#include "records/core/mg_info_record.h"
#include "replay/replay.h"

#include <optional>
#include <set>
#include <string>

class CReplayShelf {
public:
    // The file of a row, 0..9.
    static std::string FileName(int row);

    // After the record is loaded: removes the files of the rows that are empty.
    void Tidy(const MgInfoRecord& record);

    // A ride took row `rank`; `rowsMoved` when the rows from there on moved down one (the
    // last one left the table). `ride` is its replay, or nullptr when there is none.
    void Place(int rank, bool rowsMoved, const Replay* ride);

    // The replay of a row: its file read, its ride played and found to give the row's time.
    std::optional<Replay> RowReplay(const MgInfoRecord& record, int row,
                                    const std::string& productCode);

private:
    // Says on standard error, once per text, why a file is not used.
    void Tell(const std::string& text);

    std::set<std::string> m_told;
};
