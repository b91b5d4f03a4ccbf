#include "ride_store_pg.h"

#include "board_pruning.h"
#include "connection_pool.h"
#include "periods.h"
#include "player_keys.h"
#include "rank_buckets.h"
#include "ride_store_pg_connection.h"
#include "schema.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

namespace {

// Held while migrating, so that one process migrates and the others wait and find it done.
constexpr const char* kMigrationLockKey = "7263771";

// The player's row, unless the token is barred: a first ride inserted, a better one (longer,
// or as long and verified where the row is not) written over it, keeping its public id. The
// row is locked either way, until the registration commits: the token's other registrations
// wait here, and each statement after this one sees their rows.
constexpr StatementSql kSavePlayer = {
    "save_player",
    "INSERT INTO rides (token, name, time_ms, time_text, registered_ms, name_key, verified,"
    "  replay, public_id)"
    " SELECT $1::text, $2::text, $3::bigint, $4::text, $5::bigint, $6::bytea, $7::int,"
    "  $8::bytea, $9::text"
    " WHERE NOT EXISTS (SELECT 1 FROM barred_tokens WHERE token = $1::text)"
    " ON CONFLICT (token) DO UPDATE SET name = excluded.name, time_ms = excluded.time_ms,"
    "  time_text = excluded.time_text, registered_ms = excluded.registered_ms,"
    "  name_key = excluded.name_key, verified = excluded.verified, replay = excluded.replay"
    " WHERE excluded.time_ms > rides.time_ms OR (excluded.time_ms = rides.time_ms"
    "  AND excluded.verified > rides.verified)"};
constexpr StatementSql kDropPending = {"drop_pending",
                                       "DELETE FROM pending_replays WHERE token = $1::text"};
constexpr StatementSql kDropOldPending = {
    "drop_old_pending", "DELETE FROM pending_replays WHERE received_ms < $1::bigint"};
constexpr StatementSql kKeepPending = {
    "keep_pending",
    "INSERT INTO pending_replays (token, receipt, time_ms, replay, received_ms)"
    " VALUES ($1::text, $2::text, $3::bigint, $4::bytea, $5::bigint)"
    " ON CONFLICT (token) DO UPDATE SET receipt = excluded.receipt, time_ms = excluded.time_ms,"
    "  replay = excluded.replay, received_ms = excluded.received_ms"};
constexpr StatementSql kFindPending = {
    "find_pending", "SELECT receipt, token, time_ms, replay, received_ms FROM pending_replays"
                    " WHERE receipt = $1::text"};
constexpr StatementSql kReplayOf = {
    "replay_of", "SELECT COALESCE(replay, ''::bytea) FROM rides"
                 " WHERE public_id = $1::text AND verified = 1"};
// Rows written before the keys existed.
constexpr StatementSql kWithoutKeys = {
    "without_keys",
    "SELECT token, name FROM rides WHERE public_id IS NULL OR name_key IS NULL LIMIT 1000"};
// The boards' rows of the token carry the id too.
constexpr StatementSql kSetKeys = {
    "set_keys", "WITH keyed AS (UPDATE rides SET public_id = COALESCE(public_id, $2::text),"
                " name_key = $3::bytea WHERE token = $1::text RETURNING token, public_id)"
                " UPDATE board_rides b SET public_id = keyed.public_id FROM keyed"
                " WHERE b.token = keyed.token"};
constexpr StatementSql kBoardFind = {
    "board_find", "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified"
                  " FROM board_rides WHERE board = $1::text AND token = $2::text"};
// The ride on each of the boards where the token holds no equal or longer ride, unless the
// token is barred, in one round trip: the boards changed, with the time each held before
// (null: none). Run after kSavePlayer, whose lock keeps the token's other registrations out
// while the old times are read and the rows written; the rows carry the player's public id.
constexpr StatementSql kBoardsSave = {
    "boards_save",
    "WITH input AS (SELECT unnest($1::text[]) AS board"
    "               WHERE NOT EXISTS (SELECT 1 FROM barred_tokens WHERE token = $2::text)),"
    " old AS (SELECT b.board, b.time_ms FROM board_rides b JOIN input i ON i.board = b.board"
    "         WHERE b.token = $2::text),"
    " up AS (INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms,"
    "         verified, public_id)"
    "        SELECT board, $2::text, $3::text, $4::bigint, $5::text, $6::bigint, $7::int,"
    "         (SELECT public_id FROM rides WHERE token = $2::text) FROM input"
    "        ON CONFLICT (board, token) DO UPDATE SET name = excluded.name,"
    "         time_ms = excluded.time_ms, time_text = excluded.time_text,"
    "         registered_ms = excluded.registered_ms, verified = excluded.verified"
    "        WHERE excluded.time_ms > board_rides.time_ms OR (excluded.time_ms = board_rides.time_ms"
    "         AND excluded.verified > board_rides.verified) RETURNING board)"
    " SELECT up.board, old.time_ms FROM up LEFT JOIN old ON old.board = up.board"};
// From the row at a known time and its place among that time's ties (rank_buckets.h), read
// from the ranking index alone.
constexpr StatementSql kRowsFrom = {
    "rows_from", "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified"
                 " FROM board_rides WHERE board = $1::text AND time_ms <= $2::bigint"
                 " ORDER BY time_ms DESC, verified DESC, registered_ms, token"
                 " LIMIT $3::bigint OFFSET $4::bigint"};
constexpr StatementSql kBuckets = {
    "buckets", "SELECT bucket, SUM(rides) FROM board_counts WHERE board = $1::text"
               " AND level = $2::int AND bucket > $3::bigint AND bucket < $4::bigint"
               " GROUP BY bucket HAVING SUM(rides) > 0 ORDER BY bucket DESC"};
// The rows of the same time that rank before a row: one range of the ranking index.
constexpr StatementSql kTiesBefore = {
    "ties_before", "SELECT COUNT(*) FROM board_rides WHERE board = $1::text"
                   " AND time_ms = $2::bigint AND (verified > $5::int OR (verified = $5::int"
                   " AND (registered_ms, token) < ($3::bigint, $4::text)))"};
constexpr StatementSql kTotal = {
    "total", "SELECT COALESCE((SELECT SUM(rides) FROM board_counts WHERE board = $1::text"
             " AND level = 0 AND bucket = 0), 0)"};
// All of a registration's change of the counts in one round trip, in (board, level, bucket,
// stripe) order so that concurrent registrations take the count rows' locks in one order.
constexpr StatementSql kCountChanges = {
    "count_changes",
    "INSERT INTO board_counts (board, level, bucket, stripe, rides)"
    " SELECT * FROM unnest($1::text[], $2::int[], $3::bigint[], $4::int[], $5::bigint[])"
    " ORDER BY 1, 2, 3, 4"
    " ON CONFLICT (board, level, bucket, stripe) DO UPDATE"
    " SET rides = board_counts.rides + excluded.rides"};
constexpr StatementSql kBoardRemove = {
    "board_remove", "DELETE FROM board_rides WHERE token = $1::text RETURNING board, time_ms"};
constexpr StatementSql kRemove = {"remove", "DELETE FROM rides WHERE token = $1::text"};
constexpr StatementSql kBar = {
    "bar", "INSERT INTO barred_tokens (token, barred_ms) VALUES ($1::text, $2::bigint)"
           " ON CONFLICT DO NOTHING"};
constexpr StatementSql kIsBarred = {"is_barred",
                                    "SELECT 1 FROM barred_tokens WHERE token = $1::text"};

const StatementSql& SumAboveStatement()
{
    static const std::string sql =
        SumAboveSql([](int i) { return "$" + std::to_string(i) + (i == 1 ? "::text" : "::bigint"); });
    static const StatementSql statement = {"sum_above", sql.c_str()};
    return statement;
}

// A bounded batch of the past boards' rows, and of their counts (board_pruning.h); rows that
// another process is pruning at the same moment are left to it.
const StatementSql& PruneRowsStatement()
{
    static const std::string sql =
        "DELETE FROM board_rides WHERE (board, token) IN (SELECT board, token FROM board_rides"
        " WHERE " + PastBoardSql("$1::text", "$2::text") +
        " LIMIT $3::bigint FOR UPDATE SKIP LOCKED)";
    static const StatementSql statement = {"prune_rows", sql.c_str()};
    return statement;
}
const StatementSql& PruneCountsStatement()
{
    static const std::string sql =
        "DELETE FROM board_counts WHERE (board, level, bucket, stripe) IN"
        " (SELECT board, level, bucket, stripe FROM board_counts WHERE " +
        PastBoardSql("$1::text", "$2::text") + " LIMIT $3::bigint FOR UPDATE SKIP LOCKED)";
    static const StatementSql statement = {"prune_counts", sql.c_str()};
    return statement;
}

// A row `m` with its place of all time: the columns RideFromRow reads, then the place.
std::string PlacedRowColumns()
{
    return "SELECT m.token, m.name, m.time_ms, m.time_text, m.registered_ms, m.public_id, m.verified, " +
           PlaceOfRowSql("m", "board_rides tie", "tie.board = ''");
}

// A search's matches with their places, in one round trip.
const StatementSql& SearchStatement()
{
    static const std::string sql =
        PlacedRowColumns() +
        " FROM (SELECT token, name, time_ms, time_text, registered_ms, public_id, verified, name_key"
        "  FROM rides WHERE name_key >= $1::bytea AND name_key < $2::bytea"
        "  ORDER BY name_key, token LIMIT $3::bigint OFFSET $4::bigint) m"
        " ORDER BY m.name_key, m.token";
    static const StatementSql statement = {"search", sql.c_str()};
    return statement;
}

// A player's row with its place of all time, in one round trip, found by `key`.
std::string PlacedRowSql(const char* key)
{
    return PlacedRowColumns() + " FROM rides m WHERE m." + key + " = $1::text";
}
const StatementSql& FindStatement()
{
    static const std::string sql = PlacedRowSql("token");
    static const StatementSql statement = {"find", sql.c_str()};
    return statement;
}
const StatementSql& FindByPublicIdStatement()
{
    static const std::string sql = PlacedRowSql("public_id");
    static const StatementSql statement = {"find_by_public_id", sql.c_str()};
    return statement;
}

// The place a ride of $1 ms, verified or not ($2), would take among the other tokens' rows of
// all time, in one round trip: as a row registered after every other ($3 the token) it ranks
// below the rows already there of its time and mark, and the token's own row does not count.
// The ride comes in as a row of a subquery kept apart (OFFSET 0), so that its time is no
// constant to the planner, which then keeps one plan for every time rather than planning the
// statement again at each call (PlaceOfRowSql's counts take a quarter of a millisecond to
// plan, more than they take to run).
const StatementSql& PlaceForStatement()
{
    static const std::string sql =
        "SELECT " + PlaceOfRowSql("m", "board_rides tie", "tie.board = ''") +
        " - (SELECT COUNT(*) FROM rides own WHERE own.token = $3::text AND (own.time_ms > m.time_ms"
        "    OR (own.time_ms = m.time_ms AND own.verified >= m.verified)))"
        " FROM (SELECT $1::bigint AS time_ms, $2::int AS verified,"
        "        9223372036854775807::bigint AS registered_ms, ''::text AS token OFFSET 0) m";
    static const StatementSql statement = {"place_for", sql.c_str()};
    return statement;
}

std::vector<StatementSql> AllStatements()
{
    return {FindStatement(),  FindByPublicIdStatement(), kSavePlayer,      SearchStatement(),
            kWithoutKeys,     kSetKeys,                  kBoardFind,       kBoardsSave,
            kRowsFrom,        kBuckets,                  kTiesBefore,      kTotal,
            kCountChanges,    kRemove,                   kBoardRemove,     kBar,
            kIsBarred,        kDropPending,              kDropOldPending,  kKeepPending,
            kFindPending,     kReplayOf,                 SumAboveStatement(),
            PlaceForStatement(),      PruneRowsStatement(),      PruneCountsStatement()};
}

Ride RideFromRow(const PgResult& r, int row)
{
    Ride ride;
    ride.token = r.Text(row, 0);
    ride.name = r.Text(row, 1);
    ride.timeMs = static_cast<uint32_t>(r.Int(row, 2));
    ride.timeText = r.Text(row, 3);
    ride.registeredMs = r.Int(row, 4);
    ride.publicId = r.Text(row, 5);
    ride.verified = r.Int(row, 6) != 0;
    return ride;
}

// Bytes as a bytea parameter in text form: a backslash, "x", two hexadecimal digits a byte.
std::string ByteaText(const std::string& bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text = "\\x";
    for (unsigned char b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

// A bytea column as the server sends it in text form ("\\x" and two digits a byte).
std::string BytesOfByteaText(const std::string& text)
{
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string bytes;
    for (size_t i = 2; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1]));
    return bytes;
}

class PgStore : public RideStore {
public:
    bool Open(const std::string& conninfo, size_t connections, std::string* error)
    {
        for (size_t i = 0; i < std::max<size_t>(connections, 1); ++i) {
            auto connection = std::make_unique<PgConnection>(conninfo, AllStatements(), error);
            if (!connection->Ok())
                return false;
            m_pool.Add(std::move(connection));
        }
        PgConnection& first = *m_pool.All().front();
        const std::string lock = std::string("SELECT pg_advisory_lock(") + kMigrationLockKey + ")";
        const std::string unlock =
            std::string("SELECT pg_advisory_unlock(") + kMigrationLockKey + ")";
        if (!first.Exec(lock.c_str())) {
            *error = first.Error();
            return false;
        }
        const bool migrated = Migrate(first, SqlDialect::Postgres);
        first.Exec(unlock.c_str());
        if (!migrated) {
            *error = "migration failed: " + first.Error();
            return false;
        }
        for (const auto& connection : m_pool.All()) {
            if (!connection->Prepare()) {
                *error = connection->Error();
                return false;
            }
        }
        if (!FillKeys(first)) {
            *error = "filling in the players' keys failed: " + first.Error();
            return false;
        }
        return true;
    }

    StoreResult SaveIfBest(const Ride& ride) override
    {
        Borrowed c(m_pool);
        StoreResult result = StoreResult::Unavailable;
        // Two round trips: the rows (each statement leaves a barred token's as they are),
        // then the counts of the boards that changed, with the commit.
        const bool done = c->InPipelinedTransaction([&](PgConnection::Pipelined& transaction) {
            result = StoreResult::Unavailable;
            std::vector<PgCall> rows = {
                {&kIsBarred, {ride.token}},
                {&kSavePlayer, {ride.token, ride.name, std::to_string(ride.timeMs), ride.timeText,
                                std::to_string(ride.registeredMs), ByteaText(NameKey(ride.name)),
                                ride.verified ? "1" : "0", ride.verified ? ByteaText(ride.replay) : "",
                                NewPublicId()}},
                BoardsSaveCall(ride)};
            if (ride.verified)
                rows.push_back({&kDropPending, {ride.token}});
            const std::vector<PgResult> saved = transaction.Send(rows);
            if (saved.empty())
                return false;
            if (saved[0].Rows() > 0) {
                result = StoreResult::Barred;
                return false; // nothing was written; rolled back
            }
            result = saved[1].Changed() > 0 ? StoreResult::Saved : StoreResult::Kept;
            const CountChangeList changes = BoardCountChanges(saved[2], ride.token, ride.timeMs);
            if (changes.empty())
                return transaction.Commit({});
            return transaction.Commit({CountChangesCall(changes)});
        });
        if (!done && result != StoreResult::Barred)
            result = StoreResult::Unavailable;
        if (result != StoreResult::Unavailable && m_pruning.Due(ride.registeredMs)) {
            if (const std::optional<int64_t> taken = Prune(*c, ride.registeredMs, kPruneBatch))
                m_pruning.Done(ride.registeredMs, *taken);
        }
        return result;
    }

    std::optional<int64_t> PruneBoards(int64_t nowMs, size_t most) override
    {
        Borrowed c(m_pool);
        return Prune(*c, nowMs, most);
    }

    StoreResult KeepPendingReplay(const PendingReplay& pending) override
    {
        Borrowed c(m_pool);
        const bool done = c->InTransaction([&] {
            return PgResult(c->Run(kDropOldPending,
                                 {std::to_string(pending.receivedMs - kPendingReplayMs)}))
                       .Ok() &&
                   PgResult(c->Run(kKeepPending, {pending.token, pending.receipt,
                                                std::to_string(pending.timeMs),
                                                ByteaText(pending.replay),
                                                std::to_string(pending.receivedMs)}))
                       .Ok();
        });
        return done ? StoreResult::Saved : StoreResult::Unavailable;
    }

    std::optional<PendingReplay> FindPendingReplay(const std::string& receipt) override
    {
        Borrowed c(m_pool);
        PgResult r(c->Run(kFindPending, {receipt}));
        if (!r.Ok())
            return std::nullopt;
        PendingReplay pending;
        if (r.Rows() > 0) {
            pending.receipt = r.Text(0, 0);
            pending.token = r.Text(0, 1);
            pending.timeMs = static_cast<uint32_t>(r.Int(0, 2));
            pending.replay = BytesOfByteaText(r.Text(0, 3));
            pending.receivedMs = r.Int(0, 4);
        }
        return pending;
    }

    std::optional<std::string> ReplayOf(const std::string& publicId) override
    {
        Borrowed c(m_pool);
        PgResult r(c->Run(kReplayOf, {publicId}));
        if (!r.Ok())
            return std::nullopt;
        return r.Rows() > 0 ? BytesOfByteaText(r.Text(0, 0)) : std::string();
    }

    std::optional<std::vector<RankedRide>> BoardRows(const std::string& board, int64_t offset,
                                                     size_t count) override
    {
        Borrowed c(m_pool);
        bool failed = false;
        const std::optional<OffsetInRanking> at = FindOffset(offset, BucketsOn(*c, board), &failed);
        if (failed)
            return std::nullopt;
        std::vector<RankedRide> rows;
        if (!at || count == 0)
            return rows;
        PgResult r(c->Run(kRowsFrom, {board, std::to_string(at->timeMs), std::to_string(count),
                                    std::to_string(at->tiesBefore)}));
        if (!r.Ok())
            return std::nullopt;
        for (int i = 0; i < r.Rows(); ++i)
            rows.push_back({offset + i + 1, RideFromRow(r, i)});
        return rows;
    }

    std::optional<int64_t> BoardCount(const std::string& board) override
    {
        Borrowed c(m_pool);
        return Total(*c, board);
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        Borrowed c(m_pool);
        return FindPlaced(*c, FindStatement(), token);
    }

    std::optional<RankedRide> FindOnBoard(const std::string& board, const std::string& token) override
    {
        Borrowed c(m_pool);
        return FindOne(*c, kBoardFind, board, {board, token});
    }

    std::optional<RankedRide> FindByPublicId(const std::string& publicId) override
    {
        Borrowed c(m_pool);
        return FindPlaced(*c, FindByPublicIdStatement(), publicId);
    }

    std::optional<std::vector<RankedRide>> Search(const std::string& namePrefix, int64_t offset,
                                                  size_t count) override
    {
        Borrowed c(m_pool);
        const std::string from = NameKey(namePrefix);
        const std::string to = KeyAfterPrefix(from);
        std::vector<RankedRide> rows;
        if (from.empty() || to.empty() || offset < 0)
            return rows;
        PgResult r(c->Run(SearchStatement(), {ByteaText(from), ByteaText(to), std::to_string(count),
                                            std::to_string(offset)}));
        if (!r.Ok())
            return std::nullopt;
        for (int i = 0; i < r.Rows(); ++i)
            rows.push_back({r.Int(i, 7), RideFromRow(r, i)});
        return rows;
    }

    std::optional<int64_t> PlaceFor(const RideKey& ride, const std::string& token) override
    {
        Borrowed c(m_pool);
        PgResult r(c->Run(PlaceForStatement(), {std::to_string(ride.timeMs), ride.verified ? "1" : "0", token}));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return r.Int(0, 0);
    }

    StoreResult Remove(const std::string& token) override
    {
        Borrowed c(m_pool);
        bool removed = false;
        if (!c->InTransaction([&] { return RemoveRows(*c, token, &removed); }))
            return StoreResult::Unavailable;
        return removed ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t nowMs) override
    {
        Borrowed c(m_pool);
        bool added = false;
        const bool done = c->InTransaction([&] {
            PgResult barred(c->Run(kBar, {token, std::to_string(nowMs)}));
            if (!barred.Ok())
                return false;
            added = barred.Changed() > 0;
            bool removed = false;
            return RemoveRows(*c, token, &removed);
        });
        if (!done)
            return StoreResult::Unavailable;
        return added ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        Borrowed c(m_pool);
        const StoreResult result = BarredOn(*c, token);
        if (result == StoreResult::Unavailable)
            return std::nullopt;
        return result == StoreResult::Barred;
    }

    StoreResult ProbeWrite() override
    {
        Borrowed c(m_pool);
        // A real write through the server's log; nothing changed.
        if (c->Exec(kProbeWrite))
            return StoreResult::Saved;
        const std::string why = TakeStoreError();
        c->Exec("ROLLBACK");
        NoteStoreError(why);
        return StoreResult::Unavailable;
    }

private:
    // Count changes gathered for one statement: board, level, bucket, stripe, change.
    using CountChangeList = std::vector<std::tuple<std::string, int, int64_t, int, int64_t>>;

    static std::optional<int64_t> Prune(PgConnection& c, int64_t nowMs, size_t most)
    {
        const PastBoards past = PastBoardsAt(nowMs);
        int64_t taken = 0;
        const bool done = c.InTransaction([&] {
            for (const StatementSql* prune : {&PruneRowsStatement(), &PruneCountsStatement()}) {
                PgResult r(c.Run(*prune, {past.day, past.week, std::to_string(most)}));
                if (!r.Ok())
                    return false;
                taken += r.Changed();
            }
            return true;
        });
        if (!done)
            return std::nullopt;
        return taken;
    }

    // Barred when the token is barred, otherwise Kept (the answer to a save that changed
    // nothing).
    static StoreResult BarredOn(PgConnection& c, const std::string& token)
    {
        PgResult r(c.Run(kIsBarred, {token}));
        if (!r.Ok())
            return StoreResult::Unavailable;
        return r.Rows() > 0 ? StoreResult::Barred : StoreResult::Kept;
    }

    // The row of a placed-row statement (PlacedRowSql) of one key; place 0 when none.
    static std::optional<RankedRide> FindPlaced(PgConnection& c, const StatementSql& statement,
                                                const std::string& key)
    {
        PgResult r(c.Run(statement, {key}));
        if (!r.Ok())
            return std::nullopt;
        RankedRide found;
        if (r.Rows() > 0) {
            found.ride = RideFromRow(r, 0);
            found.place = r.Int(0, 7);
        }
        return found;
    }

    // The row a one-row statement finds, with its place on the board; place 0 when none.
    static std::optional<RankedRide> FindOne(PgConnection& c, const StatementSql& statement,
                                             const std::string& board,
                                             const std::vector<std::string>& params)
    {
        PgResult r(c.Run(statement, params));
        if (!r.Ok())
            return std::nullopt;
        RankedRide found;
        if (r.Rows() == 0)
            return found;
        found.ride = RideFromRow(r, 0);
        const std::optional<int64_t> place = PlaceOf(c, board, found.ride);
        if (!place)
            return std::nullopt;
        found.place = *place;
        return found;
    }

    // 1 + the board's rows longer than the ride's, + those as long that rank before it.
    static std::optional<int64_t> PlaceOf(PgConnection& c, const std::string& board, const Ride& ride)
    {
        const std::optional<int64_t> above = SumAbove(c, board, ride.timeMs);
        PgResult ties(c.Run(kTiesBefore, {board, std::to_string(ride.timeMs),
                                        std::to_string(ride.registeredMs), ride.token,
                                        ride.verified ? "1" : "0"}));
        if (!above || !ties.Ok() || ties.Rows() != 1)
            return std::nullopt;
        return *above + ties.Int(0, 0) + 1;
    }

    // The ride on its boards (all time, its day, its week) where the token holds no equal or
    // longer one.
    static PgCall BoardsSaveCall(const Ride& ride)
    {
        std::string boards = "{";
        for (Period period : kPeriods) // board keys hold no quote or backslash
            boards += (boards.size() > 1 ? ",\"" : "\"") + BoardOf(period, ride.registeredMs) + "\"";
        return {&kBoardsSave, {boards + "}", ride.token, ride.name, std::to_string(ride.timeMs),
                               ride.timeText, std::to_string(ride.registeredMs), ride.verified ? "1" : "0"}};
    }

    // The change of the counts of the boards kBoardsSave changed.
    static CountChangeList BoardCountChanges(const PgResult& changed, const std::string& token, uint32_t timeMs)
    {
        CountChangeList changes;
        for (int i = 0; i < changed.Rows(); ++i) {
            const std::optional<uint32_t> from = changed.IsNull(i, 1)
                                                     ? std::nullopt
                                                     : std::optional(static_cast<uint32_t>(changed.Int(i, 1)));
            for (const auto& [key, change] : CountChanges(from, timeMs, StripeOf(token)))
                changes.emplace_back(changed.Text(i, 0), key.level, key.bucket, key.stripe, change);
        }
        return changes;
    }

    // Gives rows written before the keys existed their public id and name key.
    static bool FillKeys(PgConnection& c)
    {
        for (;;) {
            PgResult r(c.Run(kWithoutKeys, {}));
            if (!r.Ok())
                return false;
            if (r.Rows() == 0)
                return true;
            const bool done = c.InTransaction([&] {
                for (int i = 0; i < r.Rows(); ++i) {
                    if (!PgResult(c.Run(kSetKeys, {r.Text(i, 0), NewPublicId(),
                                                 ByteaText(NameKey(r.Text(i, 1)))})).Ok())
                        return false;
                }
                return true;
            });
            if (!done)
                return false;
        }
    }

    static std::optional<int64_t> Total(PgConnection& c, const std::string& board)
    {
        PgResult r(c.Run(kTotal, {board}));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return r.Int(0, 0);
    }

    // The board's rows longer than timeMs, from the counts.
    static std::optional<int64_t> SumAbove(PgConnection& c, const std::string& board, uint32_t timeMs)
    {
        std::vector<std::string> params = {board};
        for (const BucketRange& range : RangesAbove(timeMs)) {
            params.push_back(std::to_string(range.after));
            params.push_back(std::to_string(range.before));
        }
        PgResult r(c.Run(SumAboveStatement(), params));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return r.Int(0, 0);
    }

    static BucketReader BucketsOn(PgConnection& c, const std::string& board)
    {
        return [&c, &board](const BucketRange& range)
                   -> std::optional<std::vector<std::pair<int64_t, int64_t>>> {
            PgResult r(c.Run(kBuckets, {board, std::to_string(range.level), std::to_string(range.after),
                                      std::to_string(range.before)}));
            if (!r.Ok())
                return std::nullopt;
            std::vector<std::pair<int64_t, int64_t>> counts;
            for (int i = 0; i < r.Rows(); ++i)
                counts.push_back({r.Int(i, 0), r.Int(i, 1)});
            return counts;
        };
    }

    // The gathered count changes, in one statement.
    static PgCall CountChangesCall(CountChangeList changes)
    {
        std::sort(changes.begin(), changes.end());
        std::string boards = "{", levels = "{", buckets = "{", stripes = "{", amounts = "{";
        for (const auto& [board, level, bucket, stripe, change] : changes) {
            const char* comma = levels.size() > 1 ? "," : "";
            boards += comma + ("\"" + board + "\""); // board keys hold no quote or backslash
            levels += comma + std::to_string(level);
            buckets += comma + std::to_string(bucket);
            stripes += comma + std::to_string(stripe);
            amounts += comma + std::to_string(change);
        }
        return {&kCountChanges, {boards + "}", levels + "}", buckets + "}", stripes + "}", amounts + "}"}};
    }

    // Inside a transaction: removes the token's row and its rows on every board, with their
    // counts.
    static bool RemoveRows(PgConnection& c, const std::string& token, bool* removed)
    {
        PgResult player(c.Run(kRemove, {token}));
        if (!player.Ok())
            return false;
        *removed = player.Changed() > 0;
        PgResult r(c.Run(kBoardRemove, {token}));
        if (!r.Ok())
            return false;
        CountChangeList changes;
        for (int i = 0; i < r.Rows(); ++i) {
            for (const auto& [key, change] :
                 CountChanges(static_cast<uint32_t>(r.Int(i, 1)), std::nullopt, StripeOf(token)))
                changes.emplace_back(r.Text(i, 0), key.level, key.bucket, key.stripe, change);
        }
        if (changes.empty())
            return true;
        const PgCall call = CountChangesCall(std::move(changes));
        return PgResult(c.Run(*call.statement, call.params)).Ok();
    }

    using Borrowed = ConnectionPool<PgConnection>::Lease;

    ConnectionPool<PgConnection> m_pool;
    PruneSchedule m_pruning;
};

} // namespace

std::unique_ptr<RideStore> OpenPgStore(const std::string& conninfo, size_t connections,
                                       std::string* error)
{
    auto store = std::make_unique<PgStore>();
    if (!store->Open(conninfo, connections, error))
        return nullptr;
    return store;
}

bool IsPgConnectionString(const std::string& db)
{
    return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0 ||
           db.find('=') != std::string::npos;
}
