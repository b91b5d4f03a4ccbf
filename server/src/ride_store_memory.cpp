/*
 * Keeps the whole ranking in maps in memory behind one mutex. SaveIfBest puts a ride on each
 * period's board where it beats the token's row, then prunes past boards; the row queries sort a
 * copy of a board and take the place from the position in it. The private helpers expect the mutex
 * to be held by the public method that calls them. The board named "" is the all-time one, and
 * only its rows keep replays.
 */
#include "ride_store_memory.h"

#include "board_pruning.h"
#include "periods.h"
#include "player_keys.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace {

// Ranking order: longer first, then verified, then earlier, then by token.
bool RanksBefore(const Ride& a, const Ride& b)
{
    // Widened before the minus: negating an unsigned 0 gives 0, which would sort first as if it
    // were the longest. !verified is false for a verified ride, and false sorts before true.
    return std::make_tuple(-static_cast<int64_t>(a.timeMs), !a.verified, a.registeredMs, a.token) <
           std::make_tuple(-static_cast<int64_t>(b.timeMs), !b.verified, b.registeredMs, b.token);
}

// Every query sorts the whole board: this store is the reference, not a fast one.
class MemoryStore : public RideStore {
public:
    StoreResult SaveIfBest(const Ride& ride) override
    {
        std::lock_guard lock(m_mutex);
        // Tested first, so a barred token gets neither a public id nor a row.
        if (m_barred.count(ride.token))
            return StoreResult::Barred;
        // emplace leaves an existing entry as it is, so a token keeps its public id through later
        // rides.
        auto [id, added] = m_publicIds.emplace(ride.token, "");
        if (added)
            id->second = NewPublicId();
        // Dropped even when the ride turns out to be no better than the row.
        if (ride.verified)
            m_pending.erase(ride.token);
        StoreResult result = StoreResult::Kept;
        // Each board is judged by itself. With 90000 ms on the all-time board and 50000 ms on the
        // day's, a ride of 60000 ms replaces only the day's row and the answer is Kept.
        for (Period period : kPeriods) {
            auto& board = m_boards[BoardOf(period, ride.registeredMs)];
            const auto it = board.find(ride.token);
            if (it != board.end() && !IsBetter(ride, {it->second.timeMs, it->second.verified}))
                continue;
            Ride& row = board[ride.token];
            row = ride;
            // The assignment above also copied the caller's publicId, so the token's own is put
            // back after it.
            row.publicId = id->second;
            if (!row.verified || period != Period::AllTime)
                row.replay.clear(); // only the best ride of all time keeps its replay
            if (period == Period::AllTime)
                result = StoreResult::Saved;
        }
        // Runs after the new rows are in and under the same lock; its count does not change the
        // answer.
        PruneLocked(ride.registeredMs, kPruneBatch);
        return result;
    }

    std::optional<int64_t> PruneBoards(int64_t nowMs, size_t most) override
    {
        std::lock_guard lock(m_mutex);
        return PruneLocked(nowMs, most);
    }

    StoreResult KeepPendingReplay(const PendingReplay& pending) override
    {
        std::lock_guard lock(m_mutex);
        // Age is measured against the new replay's time, not a clock; one exactly kPendingReplayMs
        // old stays.
        std::erase_if(m_pending, [&](const auto& kept) {
            return kept.second.receivedMs < pending.receivedMs - kPendingReplayMs;
        });
        // One replay per token: a second one takes the place of the first, whose receipt is then
        // no longer found.
        m_pending[pending.token] = pending;
        return StoreResult::Saved;
    }

    std::optional<PendingReplay> FindPendingReplay(const std::string& receipt) override
    {
        std::lock_guard lock(m_mutex);
        for (const auto& kept : m_pending) {
            if (kept.second.receipt == receipt)
                return kept.second;
        }
        // The empty receipt tells the caller that nothing was found; nullopt would mean that the
        // store failed.
        return PendingReplay{};
    }

    std::optional<std::string> ReplayOf(const std::string& publicId) override
    {
        std::lock_guard lock(m_mutex);
        for (const auto& row : m_boards[""]) {
            if (row.second.publicId == publicId && row.second.verified)
                return row.second.replay;
        }
        return std::string();
    }

    std::optional<std::vector<RankedRide>> BoardRows(const std::string& board, int64_t offset,
                                                     size_t count) override
    {
        std::lock_guard lock(m_mutex);
        const std::vector<Ride> sorted = Sorted(board);
        std::vector<RankedRide> rows;
        // A negative offset starts at the end and gives no rows. With 5 rows, offset 3 and count
        // 10 give places 4 and 5.
        for (int64_t i = offset < 0 ? static_cast<int64_t>(sorted.size()) : offset;
             i < static_cast<int64_t>(sorted.size()) && rows.size() < count; ++i)
            rows.push_back({i + 1, sorted[i]});
        return rows;
    }

    std::optional<int64_t> BoardCount(const std::string& board) override
    {
        std::lock_guard lock(m_mutex);
        // find rather than [], so that asking for a count does not create the board.
        const auto it = m_boards.find(board);
        return it == m_boards.end() ? 0 : static_cast<int64_t>(it->second.size());
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        // Takes no lock here: FindOnBoard does, and a std::mutex must not be locked twice by one
        // thread.
        return FindOnBoard("", token);
    }

    std::optional<RankedRide> FindOnBoard(const std::string& board, const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return FindWhere(board, [&](const Ride& ride) { return ride.token == token; });
    }

    std::optional<RankedRide> FindByPublicId(const std::string& publicId) override
    {
        std::lock_guard lock(m_mutex);
        return FindWhere("", [&](const Ride& ride) { return ride.publicId == publicId; });
    }

    std::optional<std::vector<RankedRide>> Search(const std::string& namePrefix, int64_t offset,
                                                  size_t count) override
    {
        std::lock_guard lock(m_mutex);
        const std::string prefix = NameKey(namePrefix);
        const std::vector<Ride> sorted = Sorted("");
        std::vector<std::pair<std::string, RankedRide>> matches; // by folded name, then token
        // Walks the ranking order, so i + 1 is the place; the sort by name below moves the matches
        // but not their places.
        for (size_t i = 0; i < sorted.size(); ++i) {
            const std::string key = NameKey(sorted[i].name);
            // A prefix that folds to nothing matches no row, rather than all of them.
            if (!prefix.empty() && key.compare(0, prefix.size(), prefix) == 0)
                matches.push_back({key, {static_cast<int64_t>(i) + 1, sorted[i]}});
        }
        // The token settles equal names, so that pages do not overlap or skip while the rows stay
        // the same.
        std::sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.ride.token) < std::tie(b.first, b.second.ride.token);
        });
        std::vector<RankedRide> rows;
        for (int64_t i = offset < 0 ? static_cast<int64_t>(matches.size()) : offset;
             i < static_cast<int64_t>(matches.size()) && rows.size() < count; ++i)
            rows.push_back(matches[i].second);
        return rows;
    }

    std::optional<int64_t> PlaceFor(const RideKey& ride, const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        const auto& rows = m_boards[""];
        // The token's own row is left out, as the ride would replace it. Against others of 70000,
        // 60000 verified and 60000 unverified, a verified ride of 60000 gets place 3 and an
        // unverified one place 4.
        return 1 + std::count_if(rows.begin(), rows.end(), [&](const auto& row) {
                   const Ride& r = row.second;
                   return row.first != token &&
                          (r.timeMs > ride.timeMs ||
                           (r.timeMs == ride.timeMs && (r.verified || !ride.verified)));
               });
    }

    StoreResult Remove(const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return RemoveRows(token) ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t) override
    {
        std::lock_guard lock(m_mutex);
        RemoveRows(token);
        // insert reports false for a token already barred, which gives Kept.
        return m_barred.insert(token).second ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return m_barred.count(token) > 0;
    }

    StoreResult ProbeWrite() override { return StoreResult::Saved; }

private:
    std::vector<Ride> Sorted(const std::string& board)
    {
        // Copies, so the results stay valid after the lock is released.
        std::vector<Ride> rides;
        for (const auto& row : m_boards[board])
            rides.push_back(row.second);
        std::sort(rides.begin(), rides.end(), RanksBefore);
        return rides;
    }

    template <class Match>
    RankedRide FindWhere(const std::string& board, Match match)
    {
        const std::vector<Ride> sorted = Sorted(board);
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (match(sorted[i]))
                return RankedRide{static_cast<int64_t>(i) + 1, sorted[i]};
        }
        // Place 0 is how callers learn that no row matched.
        return RankedRide{};
    }

    int64_t PruneLocked(int64_t nowMs, size_t most)
    {
        const PastBoards past = PastBoardsAt(nowMs);
        size_t taken = 0;
        // The loop has no step of its own, because the body either moves on or takes the iterator
        // that erase returns. With most at 100 and two past boards of 60 and 70 rows, it empties
        // and erases the first, takes 40 from the second and stops with 30 left.
        for (auto board = m_boards.begin(); board != m_boards.end() && taken < most;) {
            auto& rows = board->second;
            while (IsPast(board->first, past) && !rows.empty() && taken < most) {
                rows.erase(rows.begin());
                ++taken;
            }
            // Also erases a past board that was empty from the start, as a lookup with [] can
            // leave behind.
            board = rows.empty() && IsPast(board->first, past) ? m_boards.erase(board) : std::next(board);
        }
        return static_cast<int64_t>(taken);
    }

    // True when the token had an all-time row.
    bool RemoveRows(const std::string& token)
    {
        // Must be read before the loop below erases the row.
        const bool had = m_boards[""].count(token) > 0;
        for (auto& [board, rows] : m_boards)
            rows.erase(token);
        // A token that registers again after a removal gets a new public id.
        m_publicIds.erase(token);
        return had;
    }

    // One mutex for all the maps, so that no other thread sees a save or a removal half done.
    std::mutex m_mutex;
    std::map<std::string, std::map<std::string, Ride>> m_boards; // board -> token -> its best
    std::map<std::string, std::string> m_publicIds;              // token -> public id
    std::set<std::string> m_barred;
    std::map<std::string, PendingReplay> m_pending; // by token
};

} // namespace

// The rides live only as long as the returned store, which the caller owns.
std::unique_ptr<RideStore> OpenMemoryStore()
{
    return std::make_unique<MemoryStore>();
}
