#include "ride_store_sqlite.h"

#include "connection_pool.h"
#include "schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kBusyTimeoutMs = 5000; // another process (a moderation command) holds the lock
constexpr auto kCheckpointEvery = std::chrono::milliseconds(250);
// Past this many log frames (4 KiB each) the log is restarted: under steady reads a passive
// checkpoint never finds it unused, and a long log slows every read.
constexpr int kRestartFrames = 4096;

constexpr const char* kSave =
    "INSERT INTO rides (token, name, time_ms, time_text, registered_ms)"
    " SELECT ?1, ?2, ?3, ?4, ?5 WHERE NOT EXISTS"
    "  (SELECT 1 FROM barred_tokens WHERE token = ?1)"
    " ON CONFLICT (token) DO UPDATE SET name = excluded.name, time_ms = excluded.time_ms,"
    "  time_text = excluded.time_text, registered_ms = excluded.registered_ms"
    " WHERE excluded.time_ms > rides.time_ms";
constexpr const char* kTop =
    "SELECT token, name, time_ms, time_text, registered_ms FROM rides"
    " ORDER BY time_ms DESC, registered_ms, token LIMIT ?1";
constexpr const char* kFind =
    "SELECT token, name, time_ms, time_text, registered_ms FROM rides WHERE token = ?1";
// Two counts, so that each is a range of the ranking index (one OR would scan the table).
constexpr const char* kPlaceOf =
    "SELECT (SELECT COUNT(*) FROM rides WHERE time_ms > ?1)"
    " + (SELECT COUNT(*) FROM rides WHERE time_ms = ?1"
    "    AND (registered_ms < ?2 OR (registered_ms = ?2 AND token < ?3)))";
constexpr const char* kPlaceFor =
    "SELECT COUNT(*) FROM rides WHERE time_ms >= ?1 AND token <> ?2";
constexpr const char* kRemove = "DELETE FROM rides WHERE token = ?1";
constexpr const char* kBar =
    "INSERT INTO barred_tokens (token, barred_ms) VALUES (?1, ?2) ON CONFLICT DO NOTHING";
constexpr const char* kIsBarred = "SELECT 1 FROM barred_tokens WHERE token = ?1";
constexpr const char* kCount = "SELECT COUNT(*) FROM rides";

// One prepared statement, reset after each use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }
    sqlite3_stmt* Get() const { return m_stmt; }

    void Bind(int i, const std::string& text)
    {
        sqlite3_bind_text(m_stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(m_stmt, i, value); }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step() { return sqlite3_step(m_stmt); }
    int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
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

Ride RideFromRow(const Statement& s)
{
    Ride ride;
    ride.token = s.Text(0);
    ride.name = s.Text(1);
    ride.timeMs = static_cast<uint32_t>(s.Int(2));
    ride.timeText = s.Text(3);
    ride.registeredMs = s.Int(4);
    return ride;
}

// One connection with its statements.
class Connection : public MigrationTarget {
public:
    explicit Connection(const std::string& path, std::string* error)
    {
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
            *error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            return;
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
        // WAL: readers never block the writer; NORMAL: a commit is durable at the next
        // checkpoint, and the file is never corrupted by a crash.
        // Every commit makes the other connections drop their page caches; mapped pages
        // are read again without a copy.
        if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
            !Exec("PRAGMA mmap_size=268435456")) {
            *error = sqlite3_errmsg(m_db);
            return;
        }
        m_ok = true;
    }
    ~Connection() override
    {
        m_statements.clear();
        sqlite3_close(m_db);
    }

    bool Ok() const { return m_ok; }
    sqlite3* Db() const { return m_db; }

    bool Exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    // The statements are prepared after migration, when their tables exist.
    bool Prepare()
    {
        for (const char* sql : {kSave, kTop, kFind, kPlaceOf, kPlaceFor, kRemove, kBar,
                                kIsBarred, kCount}) {
            m_statements.push_back(std::make_unique<Statement>(m_db, sql));
            if (!m_statements.back()->Ok())
                return false;
        }
        return true;
    }
    Statement& save() { return *m_statements[0]; }
    Statement& top() { return *m_statements[1]; }
    Statement& find() { return *m_statements[2]; }
    Statement& placeOf() { return *m_statements[3]; }
    Statement& placeFor() { return *m_statements[4]; }
    Statement& remove() { return *m_statements[5]; }
    Statement& bar() { return *m_statements[6]; }
    Statement& isBarred() { return *m_statements[7]; }
    Statement& count() { return *m_statements[8]; }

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

    // The count a counting statement returns, or nullopt.
    std::optional<int64_t> CountOf(Statement& s)
    {
        ResetOnExit reset{s};
        if (s.Step() != SQLITE_ROW)
            return std::nullopt;
        return s.Int(0);
    }

private:
    sqlite3* m_db = nullptr;
    bool m_ok = false;
    std::vector<std::unique_ptr<Statement>> m_statements;
};

class SqliteStore : public RideStore {
public:
    bool Open(const std::string& path, size_t readers, std::string* error)
    {
        m_writer = std::make_unique<Connection>(path, error);
        if (!m_writer->Ok())
            return false;
        if (!Migrate(*m_writer)) {
            *error = std::string("migration failed: ") + sqlite3_errmsg(m_writer->Db());
            return false;
        }
        if (!m_writer->Prepare()) {
            *error = sqlite3_errmsg(m_writer->Db());
            return false;
        }
        // Checkpoints copy the log into the database file and wait for the disk; they run on
        // a thread of their own, so that no registration waits for one.
        m_checkpointer = std::make_unique<Connection>(path, error);
        if (!m_checkpointer->Ok() || !m_writer->Exec("PRAGMA wal_autocheckpoint=0"))
            return false;
        sqlite3_wal_hook(m_writer->Db(), &SqliteStore::OnCommit, this);
        m_checkpoints = std::thread([this] { CheckpointLoop(); });
        for (size_t i = 0; i < std::max<size_t>(readers, 1); ++i) {
            auto reader = std::make_unique<Connection>(path, error);
            if (!reader->Ok() || !reader->Prepare())
                return false;
            m_readers.Add(std::move(reader));
        }
        return true;
    }

    ~SqliteStore() override
    {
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

    StoreResult SaveIfBest(const Ride& ride) override
    {
        std::lock_guard lock(m_writeMutex);
        Statement& s = m_writer->save();
        {
            ResetOnExit reset{s};
            s.Bind(1, ride.token);
            s.Bind(2, ride.name);
            s.Bind(3, static_cast<int64_t>(ride.timeMs));
            s.Bind(4, ride.timeText);
            s.Bind(5, ride.registeredMs);
            if (s.Step() != SQLITE_DONE)
                return StoreResult::Unavailable;
        }
        if (sqlite3_changes(m_writer->Db()) > 0)
            return StoreResult::Saved;
        return BarredOn(*m_writer, ride.token);
    }

    std::optional<std::vector<RankedRide>> Top(size_t count) override
    {
        Reader reader(m_readers);
        Statement& s = reader->top();
        ResetOnExit reset{s};
        s.Bind(1, static_cast<int64_t>(count));
        std::vector<RankedRide> rows;
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW)
            rows.push_back({static_cast<int64_t>(rows.size()) + 1, RideFromRow(s)});
        if (rc != SQLITE_DONE)
            return std::nullopt;
        return rows;
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        Reader reader(m_readers);
        RankedRide found;
        {
            Statement& s = reader->find();
            ResetOnExit reset{s};
            s.Bind(1, token);
            const int rc = s.Step();
            if (rc == SQLITE_DONE)
                return found;
            if (rc != SQLITE_ROW)
                return std::nullopt;
            found.ride = RideFromRow(s);
        }
        Statement& s = reader->placeOf();
        s.Bind(1, static_cast<int64_t>(found.ride.timeMs));
        s.Bind(2, found.ride.registeredMs);
        s.Bind(3, found.ride.token);
        const std::optional<int64_t> before = reader->CountOf(s);
        if (!before)
            return std::nullopt;
        found.place = *before + 1;
        return found;
    }

    std::optional<int64_t> PlaceFor(uint32_t timeMs, const std::string& token) override
    {
        Reader reader(m_readers);
        Statement& s = reader->placeFor();
        s.Bind(1, static_cast<int64_t>(timeMs));
        s.Bind(2, token);
        const std::optional<int64_t> before = reader->CountOf(s);
        if (!before)
            return std::nullopt;
        return *before + 1;
    }

    StoreResult Remove(const std::string& token) override
    {
        std::lock_guard lock(m_writeMutex);
        Statement& s = m_writer->remove();
        ResetOnExit reset{s};
        s.Bind(1, token);
        if (s.Step() != SQLITE_DONE)
            return StoreResult::Unavailable;
        return sqlite3_changes(m_writer->Db()) > 0 ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t nowMs) override
    {
        std::lock_guard lock(m_writeMutex);
        if (!m_writer->Exec("BEGIN IMMEDIATE"))
            return StoreResult::Unavailable;
        bool ok;
        bool added;
        {
            Statement& s = m_writer->bar();
            ResetOnExit reset{s};
            s.Bind(1, token);
            s.Bind(2, nowMs);
            ok = s.Step() == SQLITE_DONE;
            added = sqlite3_changes(m_writer->Db()) > 0;
        }
        if (ok) {
            Statement& s = m_writer->remove();
            ResetOnExit reset{s};
            s.Bind(1, token);
            ok = s.Step() == SQLITE_DONE;
        }
        if (!ok || !m_writer->Exec("COMMIT")) {
            m_writer->Exec("ROLLBACK");
            return StoreResult::Unavailable;
        }
        return added ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        Reader reader(m_readers);
        const StoreResult result = BarredOn(*reader, token);
        if (result == StoreResult::Unavailable)
            return std::nullopt;
        return result == StoreResult::Barred;
    }

    std::optional<int64_t> Count() override
    {
        Reader reader(m_readers);
        return reader->CountOf(reader->count());
    }

private:
    // Barred when the token is barred, otherwise Kept (the answer to a save that changed
    // nothing).
    static StoreResult BarredOn(Connection& connection, const std::string& token)
    {
        Statement& s = connection.isBarred();
        ResetOnExit reset{s};
        s.Bind(1, token);
        const int rc = s.Step();
        if (rc == SQLITE_ROW)
            return StoreResult::Barred;
        return rc == SQLITE_DONE ? StoreResult::Kept : StoreResult::Unavailable;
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
    auto store = std::make_unique<SqliteStore>();
    if (!store->Open(path, readers, error))
        return nullptr;
    return store;
}
