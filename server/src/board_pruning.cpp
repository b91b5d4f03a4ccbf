#include "board_pruning.h"

#include "periods.h"

namespace {

constexpr int64_t kDayMs = 86'400'000;

} // namespace

PastBoards PastBoardsAt(int64_t nowMs)
{
    return {BoardOf(Period::Today, nowMs - kDayMs), BoardOf(Period::ThisWeek, nowMs - 7 * kDayMs)};
}

bool IsPast(const std::string& board, const PastBoards& past)
{
    // Dates written year first sort as they follow each other.
    return (board.starts_with("day:") && board < past.day) ||
           (board.starts_with("week:") && board < past.week);
}

std::string PastBoardSql(const std::string& day, const std::string& week)
{
    return "((board >= 'day:' AND board < " + day + ") OR (board >= 'week:' AND board < " + week + "))";
}

bool PruneSchedule::Due(int64_t nowMs)
{
    std::lock_guard lock(m_mutex);
    return PastBoardsAt(nowMs).day != m_emptyBefore;
}

void PruneSchedule::Done(int64_t nowMs, int64_t taken)
{
    std::lock_guard lock(m_mutex);
    if (taken == 0)
        m_emptyBefore = PastBoardsAt(nowMs).day;
}
