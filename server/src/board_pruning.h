// board_pruning.h -- the boards of past days and weeks (periods.h) are taken away once no
// page shows them, so that they do not grow the database for ever; the all-time board stays
// whole. A board is past when it sorts before the board of yesterday (days) or of last week
// (weeks): a period's margin, for servers whose clocks differ a little. Registrations prune
// as they come, in bounded batches, and only while a past board may still hold rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// Rows and counts a store takes away at most in one batch, after a registration: about a
// millisecond and a half in SQLite (500 took 7 ms), so that the registration that prunes is
// not held long.
inline constexpr size_t kPruneBatch = 100;

// The first boards kept at nowMs: a board "day:..." before `day`, or "week:..." before
// `week`, is past.
struct PastBoards {
    std::string day;
    std::string week;
};
PastBoards PastBoardsAt(int64_t nowMs);
bool IsPast(const std::string& board, const PastBoards& past);

// The SQL condition that a row's column `board` names a past board; `day` and `week` are the
// store's placeholders of the PastBoards' day and week.
std::string PastBoardSql(const std::string& day, const std::string& week);

// When a store prunes: after a registration, while the past boards of that registration's
// time have not yet been found empty. Called from many threads.
class PruneSchedule {
public:
    // Whether a batch is due after a registration at nowMs.
    bool Due(int64_t nowMs);
    // A batch at nowMs took `taken` rows and counts; none means nothing is left there.
    void Done(int64_t nowMs, int64_t taken);

private:
    std::mutex m_mutex;
    std::string m_emptyBefore; // the PastBoards' day whose past boards were found empty
};
