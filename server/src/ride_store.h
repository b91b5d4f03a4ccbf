// ride_store.h -- the storage interface of the ranking: one row per player (install token),
// holding that player's best ride, and the list of barred tokens.
//
// Every store keeps the same rules: a ride replaces a token's row only when it is longer; the
// order is the longest ride first, then a verified ride before an unverified one, then the
// earlier registration, then the token. Beside the
// all-time ranking each period's board (periods.h) holds each token's best ride registered
// within it, by the same rules. Places,
// pages and the total take the same small work whatever the number of rows. A store never
// throws: every call returns a result, Unavailable when the database cannot answer. Stores
// are called from many request threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct Ride {
    std::string token;     // the install token as 16 upper-case hexadecimal characters
    std::string name;      // UTF-8, checked by the intake
    uint32_t timeMs = 0;   // the ranking key
    std::string timeText;  // "%7.3f" seconds, as the game sent it
    int64_t registeredMs = 0; // calendar ms when the ride was registered
    std::string publicId;  // given by the store with the token's first row, kept after it
    bool verified = false; // its replay was played back and gave this ride (replay_check.h)
    std::string replay;    // SaveIfBest only: the bytes of a verified ride's replay
};

// A replay played back and found to give its ride, kept until that ride is registered.
struct PendingReplay {
    std::string receipt;    // ReceiptOf its bytes; "" when FindPendingReplay found none
    std::string token;      // the ride's, as Ride::token
    uint32_t timeMs = 0;
    std::string replay;     // its bytes
    int64_t receivedMs = 0; // calendar ms
};

// A replay not registered within this time is dropped.
inline constexpr int64_t kPendingReplayMs = 24LL * 60 * 60 * 1000;

struct RankedRide {
    int64_t place = 0; // 1 for the longest ride
    Ride ride;
};

enum class StoreResult {
    Saved,       // the ride is the token's row now
    Kept,        // the token holds an equal or longer ride; nothing changed
    Barred,      // the token is barred; nothing stored
    NotFound,    // (removal) the token has no row
    Unavailable, // the database could not answer; nothing changed
};

const char* StoreResultName(StoreResult result);

// What decides between two rides of one token: the time, then the verified mark.
struct RideKey {
    uint32_t timeMs = 0;
    bool verified = false;
};

// Whether `ride` replaces a row holding `row`: longer, or as long and verified where the row
// is not.
bool IsBetter(const Ride& ride, const RideKey& row);

// The database's own text of the last failure on this thread ("" when none since the last
// take), for the log line of a request that got 5xx. Stores note it where a call fails.
void NoteStoreError(std::string text);
std::string TakeStoreError();

class RideStore {
public:
    virtual ~RideStore() = default;

    // Stores the ride as its token's row unless the token is barred or already holds an equal
    // or longer ride (a verified ride is longer than an unverified one of equal time); and on
    // the boards of the day and the week of its registeredMs where the token holds no equal or
    // longer ride (also when the all-time answer is Kept). A verified ride's replay replaces
    // the row's; the token's pending replay is dropped. Then, while past boards may hold
    // rows, one batch of them is pruned (PruneBoards).
    virtual StoreResult SaveIfBest(const Ride& ride) = 0;

    // Keeps a played-back replay for its token, in place of the token's earlier one; drops
    // those older than kPendingReplayMs. Saved, or Unavailable.
    virtual StoreResult KeepPendingReplay(const PendingReplay& pending) = 0;
    // The pending replay of a receipt (receipt "" when none); nullopt when unavailable.
    virtual std::optional<PendingReplay> FindPendingReplay(const std::string& receipt) = 0;
    // The replay of the row of a public id ("" when the row has none, or there is no such
    // row); nullopt when unavailable.
    virtual std::optional<std::string> ReplayOf(const std::string& publicId) = 0;

    // `count` rows in ranking order from the row at `offset` (0: the first), with their
    // places; fewer or none past the end; nullopt when unavailable.
    std::optional<std::vector<RankedRide>> Rows(int64_t offset, size_t count)
    {
        return BoardRows("", offset, count);
    }
    std::optional<std::vector<RankedRide>> Top(size_t count) { return Rows(0, count); }

    // The token's row with its place; nullopt when unavailable, a ride with place 0 when the
    // token has no row.
    virtual std::optional<RankedRide> Find(const std::string& token) = 0;

    // A board's rows, total and a token's row on it, as Rows, Count and Find are for all time
    // (board "", the same rows).
    virtual std::optional<std::vector<RankedRide>> BoardRows(const std::string& board,
                                                             int64_t offset, size_t count) = 0;
    virtual std::optional<int64_t> BoardCount(const std::string& board) = 0;
    virtual std::optional<RankedRide> FindOnBoard(const std::string& board,
                                                  const std::string& token) = 0;

    // The row of a public id, as Find; place 0 when no row has it.
    virtual std::optional<RankedRide> FindByPublicId(const std::string& publicId) = 0;

    // Rows whose name starts with namePrefix, case-folded (player_keys.h), in the order of
    // their folded names, from the match at `offset`, at most `count`, with their places;
    // nullopt when unavailable.
    virtual std::optional<std::vector<RankedRide>> Search(const std::string& namePrefix,
                                                          int64_t offset, size_t count) = 0;

    // The place a ride would take now: 1 + the other tokens' rows that rank above it: those
    // longer, and those as long unless they are unverified and it is verified (a tie goes
    // below the rows already there). nullopt when unavailable.
    virtual std::optional<int64_t> PlaceFor(const RideKey& ride, const std::string& token) = 0;

    // Moderation: removes a token's row (NotFound when it has none); bars a token, which also
    // removes its row (Saved once barred, Kept when it already was).
    virtual StoreResult Remove(const std::string& token) = 0;
    virtual StoreResult Bar(const std::string& token, int64_t nowMs) = 0;
    virtual std::optional<bool> IsBarred(const std::string& token) = 0;

    // Takes away, in one transaction, at most `most` rows and `most` counts of the boards
    // past at nowMs (board_pruning.h); the number taken, 0 once none is left; nullopt when
    // unavailable. Registrations call it as they come (SaveIfBest, at their registeredMs);
    // the all-time board is never touched.
    virtual std::optional<int64_t> PruneBoards(int64_t nowMs, size_t most) = 0;

    // Rows in the ranking, kept beside them rather than counted; nullopt when unavailable.
    std::optional<int64_t> Count() { return BoardCount(""); }

    // A harmless write, committed: Saved when the database takes writes now, Unavailable
    // when it cannot be reached or cannot write (a full disk, a read-only file or server).
    virtual StoreResult ProbeWrite() = 0;
};
