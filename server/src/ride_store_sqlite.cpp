#include "ride_store_sqlite.h"

#include "board_pruning.h"
#include "connection_pool.h"
#include "periods.h"
#include "player_keys.h"
#include "rank_buckets.h"
#include "schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 5000; // another process (a moderation command) holds the lock
constexpr auto kCheckpointEvery = std::chrono::milliseconds(250);
// Past this many log frames (4 KiB each, 256 MiB) the log is restarted: under steady writes a
// passive checkpoint never finds it unused, and a long log slows every read. A restart holds
// the writers for a flush of the database file, so it comes seldom: a registration writes
// some thirty frames (the row, its boards' rows, their indexes and counts).
constexpr int kRestartFrames = 65536;
constexpr int kFileChunkBytes = 8 << 20;
constexpr const char* kWriterCache = "PRAGMA cache_size=-65536"; // KiB
// The most registrations written in one transaction: a few milliseconds of writing.
constexpr size_t kMostSavesAtOnce = 64;

// A better ride keeps the row's public id.
constexpr const char* kSave =
    "INSERT INTO rides (token, name, time_ms, time_text, registered_ms, public_id, name_key,"
    "  verified, replay)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"
    " ON CONFLICT (token) DO UPDATE SET name = excluded.name, time_ms = excluded.time_ms,"
    "  time_text = excluded.time_text, registered_ms = excluded.registered_ms,"
    "  name_key = excluded.name_key, verified = excluded.verified, replay = excluded.replay";
constexpr const char* kDropPending = "DELETE FROM pending_replays WHERE token = ?1";
constexpr const char* kDropOldPending = "DELETE FROM pending_replays WHERE received_ms < ?1";
constexpr const char* kKeepPending =
    "INSERT INTO pending_replays (token, receipt, time_ms, replay, received_ms)"
    " VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (token) DO UPDATE SET receipt = excluded.receipt, time_ms = excluded.time_ms,"
    "  replay = excluded.replay, received_ms = excluded.received_ms";
constexpr const char* kFindPending =
    "SELECT receipt, token, time_ms, replay, received_ms FROM pending_replays WHERE receipt = ?1";
constexpr const char* kReplayOf =
    "SELECT COALESCE(replay, x'') FROM rides WHERE public_id = ?1 AND verified = 1";
constexpr const char* kFindByPublicId =
    "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified FROM rides"
    " WHERE public_id = ?1";
// Rows written before the keys existed.
constexpr const char* kWithoutKeys =
    "SELECT token, name FROM rides WHERE public_id IS NULL OR name_key IS NULL LIMIT 1000";
constexpr const char* kSetKeys =
    "UPDATE rides SET public_id = COALESCE(public_id, ?2), name_key = ?3 WHERE token = ?1"
    " RETURNING public_id";
// Once the players' rows have theirs, the boards' rows of those players take them too.
constexpr const char* kSetBoardKeys =
    "UPDATE board_rides SET public_id = r.public_id FROM rides r"
    " WHERE board_rides.public_id IS NULL AND r.token = board_rides.token";
constexpr const char* kFind =
    "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified FROM rides WHERE token = ?1";
constexpr const char* kBoardFind =
    "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified FROM board_rides"
    " WHERE board = ?1 AND token = ?2";
// A board's row carries its player's public id, which never changes.
constexpr const char* kBoardSave =
    "INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms, verified,"
    "  public_id)"
    " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
    " ON CONFLICT (board, token) DO UPDATE SET name = excluded.name, time_ms = excluded.time_ms,"
    "  time_text = excluded.time_text, registered_ms = excluded.registered_ms,"
    "  verified = excluded.verified";
// The statements of a ranking come in two forms: on a period's board, and on all time, which
// is the players' own table. Both take the board first, which the all-time form leaves
// unused, so that they bind alike.
//
// From the row at a known time and its place among that time's ties (rank_buckets.h), read
// from the ranking index alone.
constexpr const char* kRowsFrom =
    "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified FROM board_rides"
    " WHERE board = ?1 AND time_ms <= ?2"
    " ORDER BY time_ms DESC, verified DESC, registered_ms, token LIMIT ?3 OFFSET ?4";
constexpr const char* kAllTimeRowsFrom =
    "SELECT token, name, time_ms, time_text, registered_ms, public_id, verified FROM rides"
    " WHERE time_ms <= ?2"
    " ORDER BY time_ms DESC, verified DESC, registered_ms, token LIMIT ?3 OFFSET ?4";
constexpr const char* kBuckets =
    "SELECT bucket, SUM(rides) FROM board_counts WHERE board = ?1 AND level = ?2 AND bucket > ?3"
    " AND bucket < ?4 GROUP BY bucket HAVING SUM(rides) > 0 ORDER BY bucket DESC";
// The rows of the same time that rank before a row: one range of the ranking index.
constexpr const char* kTiesBefore =
    "SELECT COUNT(*) FROM board_rides WHERE board = ?1 AND time_ms = ?2"
    " AND (verified > ?5 OR (verified = ?5 AND (registered_ms, token) < (?3, ?4)))";
constexpr const char* kAllTimeTiesBefore =
    "SELECT COUNT(*) FROM rides WHERE time_ms = ?2"
    " AND (verified > ?5 OR (verified = ?5 AND (registered_ms, token) < (?3, ?4)))";
// The verified rows of all time of one time: a verified ride of that time goes below them
// only.
constexpr const char* kVerifiedTies =
    "SELECT COUNT(*) FROM rides WHERE time_ms = ?1 AND verified = 1 AND token <> ?2";
constexpr const char* kTotal =
    "SELECT COALESCE((SELECT SUM(rides) FROM board_counts WHERE board = ?1 AND level = 0"
    " AND bucket = 0), 0)";
constexpr const char* kCountChange =
    "INSERT INTO board_counts (board, level, bucket, stripe, rides) VALUES (?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT (board, level, bucket, stripe) DO UPDATE SET rides = rides + excluded.rides";
constexpr const char* kRemove = "DELETE FROM rides WHERE token = ?1 RETURNING time_ms";
// The boards that hold rows, one after the other: each a step down the boards' key.
constexpr const char* kBoardAfter =
    "SELECT board FROM board_rides WHERE board > ?1 ORDER BY board LIMIT 1";
constexpr const char* kBoardRemove =
    "DELETE FROM board_rides WHERE board = ?1 AND token = ?2 RETURNING time_ms";
constexpr const char* kBar =
    "INSERT INTO barred_tokens (token, barred_ms) VALUES (?1, ?2) ON CONFLICT DO NOTHING";
constexpr const char* kIsBarred = "SELECT 1 FROM barred_tokens WHERE token = ?1";

const std::string& SumAboveText()
{
    static const std::string sql = SumAboveSql([](int i) { return "?" + std::to_string(i); });
    return sql;
}

// A bounded batch of the past boards' rows, and of their counts (board_pruning.h).
const std::string& PruneRowsText()
{
    static const std::string sql =
        "DELETE FROM board_rides WHERE (board, token) IN (SELECT board, token FROM board_rides"
        " WHERE " + PastBoardSql("?1", "?2") + " LIMIT ?3)";
    return sql;
}
const std::string& PruneCountsText()
{
    static const std::string sql =
        "DELETE FROM board_counts WHERE (board, level, bucket, stripe) IN"
        " (SELECT board, level, bucket, stripe FROM board_counts WHERE " +
        PastBoardSql("?1", "?2") + " LIMIT ?3)";
    return sql;
}

// A search's matches with their places, in one statement.
const std::string& SearchText()
{
    static const std::string sql =
        "SELECT m.token, m.name, m.time_ms, m.time_text, m.registered_ms, m.public_id, m.verified, " +
        PlaceOfRowSql("m", "rides tie", "") +
        " FROM (SELECT token, name, time_ms, time_text, registered_ms, public_id, verified, name_key"
        "  FROM rides WHERE name_key >= ?1 AND name_key < ?2 ORDER BY name_key, token"
        "  LIMIT ?3 OFFSET ?4) m"
        " ORDER BY m.name_key, m.token";
    return sql;
}

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(Statement&& other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_stmt; }

    void Bind(int i, const std::string& text)
    {
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(m_stmt, i, value); }
    void BindBytes(int i, const std::string& bytes)
    {
        sqlite3_bind_blob(m_stmt, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    // SQLITE_ROW, SQLITE_DONE or an error code (noted for the log).
    int Step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            NoteStoreError(m_stmt ? sqlite3_errmsg(sqlite3_db_handle(m_stmt)) : "statement not prepared");
        return rc;
    }
    int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string Blob(int column) const
    {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        return bytes ? std::string(bytes, sqlite3_column_bytes(m_stmt, column)) : std::string();
    }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string(text, sqlite3_column_bytes(m_stmt, column)) : std::string();
    }
    void Reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Resets a statement whichever way its use ends.
struct ResetOnExit {
    Statement& statement;
    ~ResetOnExit() { statement.Reset(); }
};

// Every statement a connection uses, each by its name.
struct Statements {
    explicit Statements(sqlite3* connection) : db(connection) {}

    sqlite3* db;
    bool ok = true; // false when one failed to prepare
    Statement save{Prepared(kSave)};
    Statement find{Prepared(kFind)};
    Statement boardFind{Prepared(kBoardFind)};
    Statement boardSave{Prepared(kBoardSave)};
    Statement boardAfter{Prepared(kBoardAfter)};
    Statement boardRemove{Prepared(kBoardRemove)};
    Statement findByPublicId{Prepared(kFindByPublicId)};
    Statement search{Prepared(SearchText().c_str())};
    Statement withoutKeys{Prepared(kWithoutKeys)};
    Statement setKeys{Prepared(kSetKeys)};
    Statement setBoardKeys{Prepared(kSetBoardKeys)};
    Statement rowsFrom{Prepared(kRowsFrom)};
    Statement allTimeRowsFrom{Prepared(kAllTimeRowsFrom)};
    Statement buckets{Prepared(kBuckets)};
    Statement sumAbove{Prepared(SumAboveText().c_str())};
    Statement tiesBefore{Prepared(kTiesBefore)};
    Statement allTimeTiesBefore{Prepared(kAllTimeTiesBefore)};
    Statement total{Prepared(kTotal)};
    Statement countChange{Prepared(kCountChange)};
    Statement remove{Prepared(kRemove)};
    Statement bar{Prepared(kBar)};
    Statement isBarred{Prepared(kIsBarred)};
    Statement verifiedTies{Prepared(kVerifiedTies)};
    Statement dropPending{Prepared(kDropPending)};
    Statement dropOldPending{Prepared(kDropOldPending)};
    Statement keepPending{Prepared(kKeepPending)};
    Statement findPending{Prepared(kFindPending)};
    Statement replayOf{Prepared(kReplayOf)};
    Statement pruneRows{Prepared(PruneRowsText().c_str())};
    Statement pruneCounts{Prepared(PruneCountsText().c_str())};

    // The form of a ranking's statement for a board ("" for all time).
    Statement& RowsFrom(const std::string& board) { return board.empty() ? allTimeRowsFrom : rowsFrom; }
    Statement& TiesBefore(const std::string& board)
    {
        return board.empty() ? allTimeTiesBefore : tiesBefore;
    }
    Statement& FindOn(const std::string& board) { return board.empty() ? find : boardFind; }

private:
    Statement Prepared(const char* sql)
    {
        Statement statement(db, sql);
        ok = ok && statement.Ok();
        return statement;
    }
};

Ride RideFromRow(const Statement& s)
{
    Ride ride;
    ride.token = s.Text(0);
    ride.name = s.Text(1);
    ride.timeMs = static_cast<uint32_t>(s.Int(2));
    ride.timeText = s.Text(3);
    ride.registeredMs = s.Int(4);
    ride.publicId = s.Text(5);
    ride.verified = s.Int(6) != 0;
    return ride;
}

// Whether a connection reads the file through a mapping of it.
enum class Mapping { Mapped, Unmapped };

// One connection with its statements.
class Connection : public MigrationTarget {
public:
    Connection(const std::string& path, Mapping mapping, std::string* error)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            *error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            return;
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        // WAL: readers never block the writer; NORMAL: a commit is durable at the next
        // checkpoint, and the file is never corrupted by a crash.
        // Every commit makes the other connections drop their page caches, and a mapped
        // connection its mapping too: each unmapping stops every thread of the process for a
        // flush of its address translations (under registrations, a tenth of the server's
        // time), so only the writer, which sees no one else's commits, maps the file.
        const char* mmapSize = mapping == Mapping::Mapped ? "PRAGMA mmap_size=268435456" : "PRAGMA mmap_size=0";
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") || !Exec(mmapSize)) {
            *error = sqlite3_errmsg(m_db);
            return;
        }
        // The file grows in chunks, not a page at a time: each growth makes a mapped
        // connection map the file again.
        int chunkBytes = kFileChunkBytes;
        sqlite3_file_control(m_db, "main", SQLITE_FCNTL_CHUNK_SIZE, &chunkBytes);
        m_ok = true;
    }
    ~Connection() override
    {
        m_statements.reset();
        sqlite3_close(m_db);
    }

    bool Ok() const { return m_ok; }
    sqlite3* Db() const { return m_db; }

    bool Exec(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK)
            return true;
        NoteStoreError(sqlite3_errmsg(m_db));
        return false;
    }

    // The statements are prepared after migration, when their tables exist.
    bool Prepare()
    {
        m_statements = std::make_unique<Statements>(m_db);
        return m_statements->ok;
    }
    Statements& statements() { return *m_statements; }

    std::optional<int> AppliedVersion() override
    {
        if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
            return std::nullopt;
        Statement s(m_db, "SELECT COALESCE(MAX(version), 0) FROM schema_version");
        if (!s.Ok() || s.Step() != SQLITE_ROW)
            return std::nullopt;
        return static_cast<int>(s.Int(0));
    }

    bool Apply(int version, const char* sql) override
    {
        if (!Exec("BEGIN IMMEDIATE"))
            return false;
        // Another process may have applied it while this one waited for the lock.
        const std::optional<int> applied = AppliedVersion();
        bool ok = applied.has_value();
        if (ok && *applied < version) {
            Statement record(m_db, "INSERT INTO schema_version (version) VALUES (?1)");
            ok = Exec(sql) && record.Ok();
            if (ok) {
                record.Bind(1, static_cast<int64_t>(version));
                ok = record.Step() == SQLITE_DONE;
            }
        }
        if (ok && Exec("COMMIT"))
            return true;
        Exec("ROLLBACK");
        return false;
    }

    // Runs sql and then COMMIT when work() succeeds, ROLLBACK otherwise.
    template <class Work>
    bool InTransaction(Work work)
    {
        if (!Exec("BEGIN IMMEDIATE"))
            return false;
        if (work() && Exec("COMMIT"))
            return true;
        Exec("ROLLBACK");
        return false;
    }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
    std::unique_ptr<Statements> m_statements;
};

// The number a one-number statement returns, or nullopt.
std::optional<int64_t> NumberOf(Statement& s)
{
    ResetOnExit reset{s};
    if (s.Step() != SQLITE_ROW)
        return std::nullopt;
    return s.Int(0);
}

// The count changes of one transaction, summed by key and written at its end, each key once
// and in the table's order: the rides of a batch share their boards' totals and most of
// their coarse buckets. Nothing in a transaction reads the counts before they are written.
class CountsToWrite {
public:
    // A board's counts follow a row's time from `from` to `to` (nullopt: no row).
    void Add(const std::string& board, std::optional<uint32_t> from, std::optional<uint32_t> to)
    {
        const size_t boardIndex = IndexOf(board);
        // The one writer has no lock to share out: all in stripe 0.
        for (const auto& [key, change] : CountChanges(from, to, 0))
            m_changes.push_back({boardIndex, key.level, key.bucket, change});
    }

    // False when the database failed.
    bool Write(Statements& s)
    {
        auto key = [this](const Change& c) { return std::tie(m_boards[c.board], c.level, c.bucket); };
        std::sort(m_changes.begin(), m_changes.end(),
                  [&key](const Change& a, const Change& b) { return key(a) < key(b); });
        for (size_t i = 0; i < m_changes.size();) {
            const Change& first = m_changes[i];
            int64_t change = 0;
            for (; i < m_changes.size() && key(m_changes[i]) == key(first); ++i)
                change += m_changes[i].change;
            if (change == 0)
                continue;
            ResetOnExit reset{s.countChange};
            s.countChange.Bind(1, m_boards[first.board]);
            s.countChange.Bind(2, static_cast<int64_t>(first.level));
            s.countChange.Bind(3, first.bucket);
            s.countChange.Bind(4, int64_t{0});
            s.countChange.Bind(5, change);
            if (s.countChange.Step() != SQLITE_DONE)
                return false;
        }
        return true;
    }

private:
    struct Change {
        size_t board; // in m_boards
        int level;
        int64_t bucket;
        int64_t change;
    };

    size_t IndexOf(const std::string& board)
    {
        for (size_t i = 0; i < m_boards.size(); ++i) {
            if (m_boards[i] == board)
                return i;
        }
        m_boards.push_back(board);
        return m_boards.size() - 1;
    }

    std::vector<std::string> m_boards; // a transaction touches a few: all time, a day, a week
    std::vector<Change> m_changes;
};

class SqliteStore : public RideStore {
public:
    bool Open(const std::string& path, size_t readers, std::string* error)
    {
        m_writer = std::make_unique<Connection>(path, Mapping::Mapped, error);
        if (!m_writer->Ok())
            return false;
        if (!Migrate(*m_writer, SqlDialect::Sqlite)) {
            *error = std::string("migration failed: ") + sqlite3_errmsg(m_writer->Db());
            return false;
        }
        if (!m_writer->Prepare() || !FillKeys()) {
            *error = sqlite3_errmsg(m_writer->Db());
            return false;
        }
        // The writer keeps the pages it writes again and again (the indexes' inner pages, the
        // counts, the leaves of the day) in a cache of its own: what it last wrote is in the
        // log, which it reads with a system call a page.
        if (!m_writer->Exec(kWriterCache)) {
            *error = sqlite3_errmsg(m_writer->Db());
            return false;
        }
        // Checkpoints copy the log into the database file and wait for the disk; they run on
        // a thread of their own, so that no registration waits for one.
        m_checkpointer = std::make_unique<Connection>(path, Mapping::Unmapped, error);
        if (!m_checkpointer->Ok() || !m_writer->Exec("PRAGMA wal_autocheckpoint=0"))
            return false;
        sqlite3_wal_hook(m_writer->Db(), &SqliteStore::OnCommit, this);
        m_checkpoints = std::thread([this] { CheckpointLoop(); });
        m_saves = std::thread([this] { WriteLoop(); });
        for (size_t i = 0; i < std::max<size_t>(readers, 1); ++i) {
            auto reader = std::make_unique<Connection>(path, Mapping::Unmapped, error);
            if (!reader->Ok() || !reader->Prepare())
                return false;
            m_readers.Add(std::move(reader));
        }
        return true;
    }

    ~SqliteStore() override
    {
        if (m_saves.joinable()) {
            {
                std::lock_guard lock(m_queueMutex);
                m_writerStopping = true;
            }
            m_queued.notify_one();
            m_saves.join();
        }
        if (m_checkpoints.joinable()) {
            {
                std::lock_guard lock(m_stopMutex);
                m_stopping = true;
            }
            m_stopped.notify_one();
            m_checkpoints.join();
        }
        // Everything into the database file, the log emptied: a clean close.
        if (m_writer && m_writer->Ok())
            m_writer->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }

    // Registrations are written by one thread of their own: those that come while a batch is
    // being written wait, and are then written together in one transaction: one commit, and
    // one write of the pages they share (the counts, the boards of the day), for all of them.
    // The writer goes from one batch to the next without waiting to be woken, and wakes only
    // the registrations it has answered. Each is answered once that commit is done, so an
    // answered registration is in the log, whatever happens to the process after it.
    StoreResult SaveIfBest(const Ride& ride) override
    {
        // Shared with the writer, which may still be inside its release when this thread
        // wakes and returns.
        const auto mine = std::make_shared<QueuedSave>(&ride);
        bool wasEmpty = false;
        {
            std::lock_guard lock(m_queueMutex);
            wasEmpty = m_queue.empty();
            m_queue.push_back(mine);
        }
        if (wasEmpty)
            m_queued.notify_one();
        mine->answered.acquire();
        if (!mine->error.empty())
            NoteStoreError(mine->error);
        else if (m_pruning.Due(ride.registeredMs)) {
            if (const std::optional<int64_t> taken = PruneBoards(ride.registeredMs, kPruneBatch))
                m_pruning.Done(ride.registeredMs, *taken);
        }
        return mine->result;
    }

    std::optional<int64_t> PruneBoards(int64_t nowMs, size_t most) override
    {
        std::lock_guard lock(m_writeMutex);
        Statements& s = m_writer->statements();
        const PastBoards past = PastBoardsAt(nowMs);
        int64_t taken = 0;
        const bool done = m_writer->InTransaction([&] {
            for (Statement* prune : {&s.pruneRows, &s.pruneCounts}) {
                ResetOnExit reset{*prune};
                prune->Bind(1, past.day);
                prune->Bind(2, past.week);
                prune->Bind(3, static_cast<int64_t>(most));
                if (prune->Step() != SQLITE_DONE)
                    return false;
                taken += sqlite3_changes(m_writer->Db());
            }
            return true;
        });
        if (!done)
            return std::nullopt;
        return taken;
    }

    StoreResult KeepPendingReplay(const PendingReplay& pending) override
    {
        std::lock_guard lock(m_writeMutex);
        Statements& s = m_writer->statements();
        const bool done = m_writer->InTransaction([&] {
            ResetOnExit resetOld{s.dropOldPending};
            s.dropOldPending.Bind(1, pending.receivedMs - kPendingReplayMs);
            if (s.dropOldPending.Step() != SQLITE_DONE)
                return false;
            ResetOnExit reset{s.keepPending};
            s.keepPending.Bind(1, pending.token);
            s.keepPending.Bind(2, pending.receipt);
            s.keepPending.Bind(3, static_cast<int64_t>(pending.timeMs));
            s.keepPending.BindBytes(4, pending.replay);
            s.keepPending.Bind(5, pending.receivedMs);
            return s.keepPending.Step() == SQLITE_DONE;
        });
        return done ? StoreResult::Saved : StoreResult::Unavailable;
    }

    std::optional<PendingReplay> FindPendingReplay(const std::string& receipt) override
    {
        Reader reader(m_readers);
        Statement& find = reader->statements().findPending;
        ResetOnExit reset{find};
        find.Bind(1, receipt);
        PendingReplay pending;
        const int rc = find.Step();
        if (rc == SQLITE_ROW) {
            pending.receipt = find.Text(0);
            pending.token = find.Text(1);
            pending.timeMs = static_cast<uint32_t>(find.Int(2));
            pending.replay = find.Blob(3);
            pending.receivedMs = find.Int(4);
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return std::nullopt;
        return pending;
    }

    std::optional<std::string> ReplayOf(const std::string& publicId) override
    {
        Reader reader(m_readers);
        Statement& replayOf = reader->statements().replayOf;
        ResetOnExit reset{replayOf};
        replayOf.Bind(1, publicId);
        const int rc = replayOf.Step();
        if (rc == SQLITE_ROW)
            return replayOf.Blob(0);
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return std::string();
    }

    std::optional<std::vector<RankedRide>> BoardRows(const std::string& board, int64_t offset,
                                                     size_t count) override
    {
        Reader reader(m_readers);
        Statements& s = reader->statements();
        bool failed = false;
        const std::optional<OffsetInRanking> at = FindOffset(offset, BucketsOn(s, board), &failed);
        if (failed)
            return std::nullopt;
        std::vector<RankedRide> rows;
        if (!at || count == 0)
            return rows;
        Statement& rowsFrom = s.RowsFrom(board);
        ResetOnExit reset{rowsFrom};
        rowsFrom.Bind(1, board);
        rowsFrom.Bind(2, static_cast<int64_t>(at->timeMs));
        rowsFrom.Bind(3, static_cast<int64_t>(count));
        rowsFrom.Bind(4, at->tiesBefore);
        int rc;
        while ((rc = rowsFrom.Step()) == SQLITE_ROW)
            rows.push_back({offset + static_cast<int64_t>(rows.size()) + 1, RideFromRow(rowsFrom)});
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return rows;
    }

    std::optional<int64_t> BoardCount(const std::string& board) override
    {
        Reader reader(m_readers);
        return Total(reader->statements(), board);
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        Reader reader(m_readers);
        return FindOne(reader->statements(), reader->statements().find, "", token);
    }

    std::optional<RankedRide> FindOnBoard(const std::string& board, const std::string& token) override
    {
        Reader reader(m_readers);
        return FindOne(reader->statements(), reader->statements().FindOn(board), board, token);
    }

    std::optional<RankedRide> FindByPublicId(const std::string& publicId) override
    {
        Reader reader(m_readers);
        return FindOne(reader->statements(), reader->statements().findByPublicId, "", publicId);
    }

    std::optional<std::vector<RankedRide>> Search(const std::string& namePrefix, int64_t offset,
                                                  size_t count) override
    {
        Reader reader(m_readers);
        Statements& s = reader->statements();
        const std::string from = NameKey(namePrefix);
        const std::string to = KeyAfterPrefix(from);
        std::vector<RankedRide> rows;
        if (from.empty() || to.empty() || offset < 0)
            return rows;
        {
            ResetOnExit reset{s.search};
            s.search.BindBytes(1, from);
            s.search.BindBytes(2, to);
            s.search.Bind(3, static_cast<int64_t>(count));
            s.search.Bind(4, offset);
            int rc;
            while ((rc = s.search.Step()) == SQLITE_ROW)
                rows.push_back({s.search.Int(7), RideFromRow(s.search)});
            if (rc != SQLITE_DONE)
                return std::nullopt;
        }
        return rows;
    }

    std::optional<int64_t> PlaceFor(const RideKey& ride, const std::string& token) override
    {
        Reader reader(m_readers);
        Statements& s = reader->statements();
        const uint32_t timeMs = ride.timeMs;
        std::optional<Ride> own;
        if (!RideOf(s, s.find, "", token, &own))
            return std::nullopt;
        if (ride.verified) {
            // The longer rows and the verified ones as long; the player's own row does not
            // count (the ties' count leaves it out).
            const std::optional<int64_t> longer = SumAbove(s, "", timeMs);
            s.verifiedTies.Bind(1, static_cast<int64_t>(timeMs));
            s.verifiedTies.Bind(2, token);
            const std::optional<int64_t> ties = NumberOf(s.verifiedTies);
            if (!longer || !ties)
                return std::nullopt;
            return *longer + *ties - (own && own->timeMs > timeMs ? 1 : 0) + 1;
        }
        // The rows of at least timeMs are those longer than timeMs - 1; the player's own
        // row does not count.
        const std::optional<int64_t> atLeast = timeMs == 0 ? Total(s, "") : SumAbove(s, "", timeMs - 1);
        if (!atLeast)
            return std::nullopt;
        return *atLeast - (own && own->timeMs >= timeMs ? 1 : 0) + 1;
    }

    StoreResult Remove(const std::string& token) override
    {
        std::lock_guard lock(m_writeMutex);
        Statements& s = m_writer->statements();
        bool removed = false;
        const bool done = m_writer->InTransaction([&] { return RemoveRows(s, token, &removed); });
        if (!done)
            return StoreResult::Unavailable;
        return removed ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t nowMs) override
    {
        std::lock_guard lock(m_writeMutex);
        Statements& s = m_writer->statements();
        bool added = false;
        const bool done = m_writer->InTransaction([&] {
            ResetOnExit reset{s.bar};
            s.bar.Bind(1, token);
            s.bar.Bind(2, nowMs);
            if (s.bar.Step() != SQLITE_DONE)
                return false;
            added = sqlite3_changes(m_writer->Db()) > 0;
            bool removed = false;
            return RemoveRows(s, token, &removed);
        });
        if (!done)
            return StoreResult::Unavailable;
        return added ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        Reader reader(m_readers);
        const StoreResult result = BarredOn(reader->statements(), token);
        if (result == StoreResult::Unavailable)
            return std::nullopt;
        return result == StoreResult::Barred;
    }

    StoreResult ProbeWrite() override
    {
        std::lock_guard lock(m_writeMutex);
        // The commit goes to the file like a registration's.
        if (m_writer->Exec(kProbeWrite))
            return StoreResult::Saved;
        const std::string why = TakeStoreError();
        m_writer->Exec("ROLLBACK");
        NoteStoreError(why);
        return StoreResult::Unavailable;
    }

private:
    // A registration waiting for its transaction, and its answer.
    struct QueuedSave {
        const Ride* ride;
        StoreResult result = StoreResult::Unavailable;
        std::string error; // the database's text when it failed
        std::binary_semaphore answered{0}; // released by the writer once result is set
    };

    // One transaction for all the saves. Should one of them fail (a full disk, a broken
    // file), the transaction is taken back and each save written alone, so that each gets
    // its own answer and no save changes another's.
    void WriteSaves(const std::vector<QueuedSave*>& batch)
    {
        std::lock_guard lock(m_writeMutex);
        Statements& s = m_writer->statements();
        auto saveAll = [&](const std::vector<QueuedSave*>& saves) {
            return m_writer->InTransaction([&] {
                CountsToWrite counts;
                for (QueuedSave* save : saves) {
                    if (!SaveOne(s, *save->ride, &save->result, &counts))
                        return false;
                }
                return counts.Write(s);
            });
        };
        if (saveAll(batch))
            return;
        if (batch.size() > 1)
            TakeStoreError();
        for (QueuedSave* save : batch) {
            if (batch.size() == 1 || !saveAll({save})) {
                save->result = StoreResult::Unavailable;
                save->error = TakeStoreError();
            }
        }
    }

    // Inside the writer's transaction: one registration (SaveIfBest), its count changes
    // added to *counts; false when the database failed.
    static bool SaveOne(Statements& s, const Ride& ride, StoreResult* result, CountsToWrite* counts)
    {
        *result = BarredOn(s, ride.token);
        if (*result != StoreResult::Kept)
            return *result == StoreResult::Barred;
        std::optional<Ride> old;
        if (!RideOf(s, s.find, "", ride.token, &old) || !DropPending(s, ride))
            return false;
        const std::string publicId = old ? old->publicId : NewPublicId();
        if (!old || IsBetter(ride, {old->timeMs, old->verified})) {
            ResetOnExit reset{s.save};
            s.save.Bind(1, ride.token);
            s.save.Bind(2, ride.name);
            s.save.Bind(3, static_cast<int64_t>(ride.timeMs));
            s.save.Bind(4, ride.timeText);
            s.save.Bind(5, ride.registeredMs);
            s.save.Bind(6, publicId);
            s.save.BindBytes(7, NameKey(ride.name));
            s.save.Bind(8, static_cast<int64_t>(ride.verified ? 1 : 0));
            if (ride.verified)
                s.save.BindBytes(9, ride.replay);
            if (s.save.Step() != SQLITE_DONE)
                return false;
            *result = StoreResult::Saved;
            // The players' table is the all-time board: its counts follow the row.
            counts->Add("", old ? std::optional(old->timeMs) : std::nullopt, ride.timeMs);
        }
        for (Period period : {Period::Today, Period::ThisWeek}) {
            if (!SaveOnBoard(s, BoardOf(period, ride.registeredMs), ride, publicId, counts))
                return false;
        }
        return true;
    }

    // Barred when the token is barred, otherwise Kept (the answer to a save that changed
    // nothing).
    static StoreResult BarredOn(Statements& s, const std::string& token)
    {
        ResetOnExit reset{s.isBarred};
        s.isBarred.Bind(1, token);
        const int rc = s.isBarred.Step();
        if (rc == SQLITE_ROW)
            return StoreResult::Barred;
        return rc == SQLITE_DONE ? StoreResult::Kept : StoreResult::Unavailable;
    }

    // Binds the key of a one-row statement: the board's find takes the board first.
    static void BindKey(Statement& statement, const Statements& s, const std::string& board,
                        const std::string& key)
    {
        int i = 1;
        if (&statement == &s.boardFind)
            statement.Bind(i++, board);
        statement.Bind(i, key);
    }

    // The row a one-row statement finds into *ride (nullopt: none); false when unavailable.
    static bool RideOf(Statements& s, Statement& statement, const std::string& board,
                       const std::string& key, std::optional<Ride>* ride)
    {
        ResetOnExit reset{statement};
        BindKey(statement, s, board, key);
        const int rc = statement.Step();
        *ride = std::nullopt;
        if (rc == SQLITE_ROW)
            *ride = RideFromRow(statement);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    }

    // The row a one-row statement finds, with its place on the board; place 0 when none.
    static std::optional<RankedRide> FindOne(Statements& s, Statement& statement,
                                             const std::string& board, const std::string& key)
    {
        std::optional<Ride> ride;
        if (!RideOf(s, statement, board, key, &ride))
            return std::nullopt;
        if (!ride)
            return RankedRide{};
        const std::optional<int64_t> place = PlaceOf(s, board, *ride);
        if (!place)
            return std::nullopt;
        return RankedRide{*place, std::move(*ride)};
    }

    // 1 + the board's rows longer than the ride's, + those as long that rank before it.
    static std::optional<int64_t> PlaceOf(Statements& s, const std::string& board, const Ride& ride)
    {
        const std::optional<int64_t> above = SumAbove(s, board, ride.timeMs);
        Statement& tiesBefore = s.TiesBefore(board);
        tiesBefore.Bind(1, board);
        tiesBefore.Bind(2, static_cast<int64_t>(ride.timeMs));
        tiesBefore.Bind(3, ride.registeredMs);
        tiesBefore.Bind(4, ride.token);
        tiesBefore.Bind(5, static_cast<int64_t>(ride.verified ? 1 : 0));
        const std::optional<int64_t> ties = NumberOf(tiesBefore);
        if (!above || !ties)
            return std::nullopt;
        return *above + *ties + 1;
    }

    static std::optional<int64_t> Total(Statements& s, const std::string& board)
    {
        s.total.Bind(1, board);
        return NumberOf(s.total);
    }

    // Inside the writer's transaction: a registered verified ride's pending replay is done
    // with, whether the ride became the row or not.
    static bool DropPending(Statements& s, const Ride& ride)
    {
        if (!ride.verified)
            return true;
        ResetOnExit reset{s.dropPending};
        s.dropPending.Bind(1, ride.token);
        return s.dropPending.Step() == SQLITE_DONE;
    }

    // Inside the writer's transaction: the ride on a board where the token holds no equal or
    // longer one.
    static bool SaveOnBoard(Statements& s, const std::string& board, const Ride& ride,
                            const std::string& publicId, CountsToWrite* counts)
    {
        std::optional<Ride> old;
        if (!RideOf(s, s.boardFind, board, ride.token, &old))
            return false;
        if (old && !IsBetter(ride, {old->timeMs, old->verified}))
            return true;
        ResetOnExit reset{s.boardSave};
        s.boardSave.Bind(1, board);
        s.boardSave.Bind(2, ride.token);
        s.boardSave.Bind(3, ride.name);
        s.boardSave.Bind(4, static_cast<int64_t>(ride.timeMs));
        s.boardSave.Bind(5, ride.timeText);
        s.boardSave.Bind(6, ride.registeredMs);
        s.boardSave.Bind(7, static_cast<int64_t>(ride.verified ? 1 : 0));
        s.boardSave.Bind(8, publicId);
        if (s.boardSave.Step() != SQLITE_DONE)
            return false;
        counts->Add(board, old ? std::optional(old->timeMs) : std::nullopt, ride.timeMs);
        return true;
    }

    // Gives rows written before the keys existed their public id and name key.
    bool FillKeys()
    {
        Statements& s = m_writer->statements();
        for (bool filled = false;; filled = true) {
            std::vector<std::pair<std::string, std::string>> rows; // token, name
            {
                ResetOnExit reset{s.withoutKeys};
                int rc;
                while ((rc = s.withoutKeys.Step()) == SQLITE_ROW)
                    rows.push_back({s.withoutKeys.Text(0), s.withoutKeys.Text(1)});
                if (rc != SQLITE_DONE)
                    return false;
            }
            if (rows.empty()) {
                // The boards' rows of those players carry the id too.
                ResetOnExit reset{s.setBoardKeys};
                return !filled || s.setBoardKeys.Step() == SQLITE_DONE;
            }
            const bool done = m_writer->InTransaction([&] {
                for (const auto& [token, name] : rows) {
                    ResetOnExit reset{s.setKeys};
                    s.setKeys.Bind(1, token);
                    s.setKeys.Bind(2, NewPublicId());
                    s.setKeys.BindBytes(3, NameKey(name));
                    if (s.setKeys.Step() != SQLITE_ROW)
                        return false;
                }
                return true;
            });
            if (!done)
                return false;
        }
    }

    // The board's rows longer than timeMs, from the counts.
    static std::optional<int64_t> SumAbove(Statements& s, const std::string& board, uint32_t timeMs)
    {
        s.sumAbove.Bind(1, board);
        int i = 2;
        for (const BucketRange& range : RangesAbove(timeMs)) {
            s.sumAbove.Bind(i++, range.after);
            s.sumAbove.Bind(i++, range.before);
        }
        return NumberOf(s.sumAbove);
    }

    static BucketReader BucketsOn(Statements& s, const std::string& board)
    {
        return [&s, &board](const BucketRange& range)
                   -> std::optional<std::vector<std::pair<int64_t, int64_t>>> {
            ResetOnExit reset{s.buckets};
            s.buckets.Bind(1, board);
            s.buckets.Bind(2, static_cast<int64_t>(range.level));
            s.buckets.Bind(3, range.after);
            s.buckets.Bind(4, range.before);
            std::vector<std::pair<int64_t, int64_t>> counts;
            int rc;
            while ((rc = s.buckets.Step()) == SQLITE_ROW)
                counts.push_back({s.buckets.Int(0), s.buckets.Int(1)});
            if (rc != SQLITE_DONE)
                return std::nullopt;
            return counts;
        };
    }

    // Inside the writer's transaction: removes the token's row and its rows on every board,
    // with their counts.
    static bool RemoveRows(Statements& s, const std::string& token, bool* removed)
    {
        CountsToWrite counts;
        std::optional<uint32_t> time;
        if (!RemoveOne(s, s.remove, "", token, &time))
            return false;
        if (time)
            counts.Add("", time, std::nullopt);
        *removed = time.has_value();
        for (std::string board;;) {
            {
                ResetOnExit reset{s.boardAfter};
                s.boardAfter.Bind(1, board);
                const int rc = s.boardAfter.Step();
                if (rc == SQLITE_DONE)
                    return counts.Write(s);
                if (rc != SQLITE_ROW)
                    return false;
                board = s.boardAfter.Text(0);
            }
            if (!RemoveOne(s, s.boardRemove, board, token, &time))
                return false;
            if (time)
                counts.Add(board, time, std::nullopt);
        }
    }

    // Inside the writer's transaction: deletes a token's row with a statement that returns its
    // time (the board's remove takes the board first); *time is nullopt when there was none.
    static bool RemoveOne(Statements& s, Statement& remove, const std::string& board,
                          const std::string& token, std::optional<uint32_t>* time)
    {
        ResetOnExit reset{remove};
        int i = 1;
        if (&remove == &s.boardRemove)
            remove.Bind(i++, board);
        remove.Bind(i, token);
        *time = std::nullopt;
        int rc;
        while ((rc = remove.Step()) == SQLITE_ROW)
            *time = static_cast<uint32_t>(remove.Int(0));
        return rc == SQLITE_DONE;
    }

    // The registrations' writer: batch after batch while any wait; ends once told to stop and
    // nothing waits.
    void WriteLoop()
    {
        std::vector<std::shared_ptr<QueuedSave>> taken;
        std::vector<QueuedSave*> batch;
        for (;;) {
            {
                std::unique_lock lock(m_queueMutex);
                m_queued.wait(lock, [this] { return m_writerStopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                const size_t count = std::min(m_queue.size(), kMostSavesAtOnce);
                taken.assign(m_queue.begin(), m_queue.begin() + count);
                m_queue.erase(m_queue.begin(), m_queue.begin() + count);
            }
            batch.clear();
            for (const auto& save : taken)
                batch.push_back(save.get());
            WriteSaves(batch);
            for (QueuedSave* save : batch)
                save->answered.release();
            taken.clear();
        }
    }

    // Called by SQLite after each commit of the writer, with the log's length in frames.
    static int OnCommit(void* self, sqlite3*, const char*, int frames)
    {
        static_cast<SqliteStore*>(self)->m_logFrames = frames;
        return SQLITE_OK;
    }

    void CheckpointLoop()
    {
        std::unique_lock lock(m_stopMutex);
        while (!m_stopped.wait_for(lock, kCheckpointEvery, [this] { return m_stopping; })) {
            lock.unlock();
            if (m_logFrames > kRestartFrames) {
                // The copying and the disk wait first, while writers go on; then writers wait
                // only for the last frames and the readers to finish, and the log restarts.
                m_checkpointer->Exec("PRAGMA wal_checkpoint(PASSIVE)");
                std::lock_guard write(m_writeMutex);
                if (m_checkpointer->Exec("PRAGMA wal_checkpoint(RESTART)"))
                    m_logFrames = 0;
            } else {
                m_checkpointer->Exec("PRAGMA wal_checkpoint(PASSIVE)");
            }
            lock.lock();
        }
    }

    using Reader = ConnectionPool<Connection>::Lease;

    // Saves waiting for a transaction, and their writer.
    std::mutex m_queueMutex;
    std::condition_variable m_queued;
    std::vector<std::shared_ptr<QueuedSave>> m_queue;
    bool m_writerStopping = false;
    std::thread m_saves;
    PruneSchedule m_pruning;
    std::mutex m_writeMutex;
    std::unique_ptr<Connection> m_writer;
    ConnectionPool<Connection> m_readers;
    std::unique_ptr<Connection> m_checkpointer;
    std::atomic<int> m_logFrames{0};
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    bool m_stopping = false;
    std::thread m_checkpoints;
};

} // namespace

std::unique_ptr<RideStore> OpenSqliteStore(const std::string& path, size_t readers,
                                           std::string* error)
{
    // Before the library's first use in the process (later it changes nothing): its memory
    // statistics take one lock of the whole process around every allocation of every
    // connection, and nothing here reads them.
    static const int memoryStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)memoryStatisticsOff;
    auto store = std::make_unique<SqliteStore>();
    if (!store->Open(path, readers, error))
        return nullptr;
    return store;
}
