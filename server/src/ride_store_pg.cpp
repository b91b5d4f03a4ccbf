#include "ride_store_pg.h"

#include "connection_pool.h"
#include "schema.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Held while migrating, so that one process migrates and the others wait and find it done.
constexpr const char* kMigrationLockKey = "7263771";

struct StatementSql {
    const char* name;
    const char* sql;
};

constexpr StatementSql kSave = {
    "save",
    "INSERT INTO rides (token, name, time_ms, time_text, registered_ms)"
    " SELECT $1::text, $2::text, $3::bigint, $4::text, $5::bigint WHERE NOT EXISTS"
    "  (SELECT 1 FROM barred_tokens WHERE token = $1::text)"
    " ON CONFLICT (token) DO UPDATE SET name = excluded.name, time_ms = excluded.time_ms,"
    "  time_text = excluded.time_text, registered_ms = excluded.registered_ms"
    " WHERE excluded.time_ms > rides.time_ms"};
constexpr StatementSql kTop = {
    "top", "SELECT token, name, time_ms, time_text, registered_ms FROM rides"
           " ORDER BY time_ms DESC, registered_ms, token LIMIT $1::bigint"};
constexpr StatementSql kFind = {
    "find", "SELECT token, name, time_ms, time_text, registered_ms FROM rides"
            " WHERE token = $1::text"};
constexpr StatementSql kPlaceOf = {
    "place_of",
    "SELECT (SELECT COUNT(*) FROM rides WHERE time_ms > $1::bigint)"
    " + (SELECT COUNT(*) FROM rides WHERE time_ms = $1::bigint"
    "    AND (registered_ms < $2::bigint OR (registered_ms = $2::bigint AND token < $3::text)))"};
constexpr StatementSql kPlaceFor = {
    "place_for", "SELECT COUNT(*) FROM rides WHERE time_ms >= $1::bigint AND token <> $2::text"};
constexpr StatementSql kRemove = {"remove", "DELETE FROM rides WHERE token = $1::text"};
constexpr StatementSql kBar = {
    "bar", "INSERT INTO barred_tokens (token, barred_ms) VALUES ($1::text, $2::bigint)"
           " ON CONFLICT DO NOTHING"};
constexpr StatementSql kIsBarred = {"is_barred",
                                    "SELECT 1 FROM barred_tokens WHERE token = $1::text"};
constexpr StatementSql kCount = {"count", "SELECT COUNT(*) FROM rides"};

constexpr StatementSql kStatements[] = {kSave,   kTop, kFind,     kPlaceOf, kPlaceFor,
                                        kRemove, kBar, kIsBarred, kCount};

// A query's result, cleared whichever way its use ends.
class Result {
public:
    explicit Result(PGresult* result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    bool Ok() const
    {
        const ExecStatusType status = PQresultStatus(m_result);
        return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    }
    int Rows() const { return PQntuples(m_result); }
    std::string Text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column),
                           PQgetlength(m_result, row, column));
    }
    int64_t Int(int row, int column) const
    {
        return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
    }
    // Rows that an INSERT, UPDATE or DELETE changed.
    int64_t Changed() const { return std::strtoll(PQcmdTuples(m_result), nullptr, 10); }

private:
    PGresult* m_result;
};

Ride RideFromRow(const Result& r, int row)
{
    Ride ride;
    ride.token = r.Text(row, 0);
    ride.name = r.Text(row, 1);
    ride.timeMs = static_cast<uint32_t>(r.Int(row, 2));
    ride.timeText = r.Text(row, 3);
    ride.registeredMs = r.Int(row, 4);
    return ride;
}

class Connection : public MigrationTarget {
public:
    explicit Connection(const std::string& conninfo, std::string* error)
        : m_conn(PQconnectdb(conninfo.c_str()))
    {
        if (PQstatus(m_conn) != CONNECTION_OK)
            *error = PQerrorMessage(m_conn);
        // Notices ("already exists, skipping") are expected during migration; errors are
        // reported through the results.
        PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
    }
    ~Connection() override { PQfinish(m_conn); }

    bool Ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    std::string Error() const { return PQerrorMessage(m_conn); }

    bool Prepare()
    {
        for (const StatementSql& s : kStatements) {
            Result prepared(PQprepare(m_conn, s.name, s.sql, 0, nullptr));
            if (!prepared.Ok())
                return false;
        }
        return true;
    }

    bool Exec(const char* sql) { return Result(PQexec(m_conn, sql)).Ok(); }

    // Runs a prepared statement with text parameters. A connection that broke (the server
    // restarted) is reset and the statement tried once more.
    PGresult* Run(const StatementSql& statement, const std::vector<std::string>& params)
    {
        std::vector<const char*> values;
        for (const std::string& p : params)
            values.push_back(p.c_str());
        PGresult* result = RunOnce(statement, values);
        if (PQstatus(m_conn) == CONNECTION_BAD) {
            PQclear(result);
            PQreset(m_conn);
            if (PQstatus(m_conn) != CONNECTION_OK || !Prepare())
                return nullptr;
            result = RunOnce(statement, values);
        }
        return result;
    }

    std::optional<int> AppliedVersion() override
    {
        if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
            return std::nullopt;
        Result r(PQexec(m_conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return static_cast<int>(r.Int(0, 0));
    }

    bool Apply(int version, const char* sql) override
    {
        if (!Exec("BEGIN"))
            return false;
        const std::string record =
            "INSERT INTO schema_version (version) VALUES (" + std::to_string(version) + ")";
        if (Exec(sql) && Exec(record.c_str()) && Exec("COMMIT"))
            return true;
        Exec("ROLLBACK");
        return false;
    }

private:
    PGresult* RunOnce(const StatementSql& statement, const std::vector<const char*>& values)
    {
        return PQexecPrepared(m_conn, statement.name, static_cast<int>(values.size()),
                              values.data(), nullptr, nullptr, 0);
    }

    PGconn* m_conn;
};

class PgStore : public RideStore {
public:
    bool Open(const std::string& conninfo, size_t connections, std::string* error)
    {
        for (size_t i = 0; i < std::max<size_t>(connections, 1); ++i) {
            auto connection = std::make_unique<Connection>(conninfo, error);
            if (!connection->Ok())
                return false;
            m_pool.Add(std::move(connection));
        }
        Connection& first = *m_pool.All().front();
        const std::string lock = std::string("SELECT pg_advisory_lock(") + kMigrationLockKey + ")";
        const std::string unlock =
            std::string("SELECT pg_advisory_unlock(") + kMigrationLockKey + ")";
        if (!first.Exec(lock.c_str())) {
            *error = first.Error();
            return false;
        }
        const bool migrated = Migrate(first);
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
        return true;
    }

    StoreResult SaveIfBest(const Ride& ride) override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kSave, {ride.token, ride.name, std::to_string(ride.timeMs),
                                ride.timeText, std::to_string(ride.registeredMs)}));
        if (!r.Ok())
            return StoreResult::Unavailable;
        if (r.Changed() > 0)
            return StoreResult::Saved;
        return BarredOn(*c, ride.token);
    }

    std::optional<std::vector<RankedRide>> Top(size_t count) override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kTop, {std::to_string(count)}));
        if (!r.Ok())
            return std::nullopt;
        std::vector<RankedRide> rows;
        for (int i = 0; i < r.Rows(); ++i)
            rows.push_back({i + 1, RideFromRow(r, i)});
        return rows;
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kFind, {token}));
        if (!r.Ok())
            return std::nullopt;
        RankedRide found;
        if (r.Rows() == 0)
            return found;
        found.ride = RideFromRow(r, 0);
        Result before(c->Run(kPlaceOf, {std::to_string(found.ride.timeMs),
                                        std::to_string(found.ride.registeredMs), token}));
        if (!before.Ok() || before.Rows() != 1)
            return std::nullopt;
        found.place = before.Int(0, 0) + 1;
        return found;
    }

    std::optional<int64_t> PlaceFor(uint32_t timeMs, const std::string& token) override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kPlaceFor, {std::to_string(timeMs), token}));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return r.Int(0, 0) + 1;
    }

    StoreResult Remove(const std::string& token) override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kRemove, {token}));
        if (!r.Ok())
            return StoreResult::Unavailable;
        return r.Changed() > 0 ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t nowMs) override
    {
        Borrowed c(m_pool);
        if (!c->Exec("BEGIN"))
            return StoreResult::Unavailable;
        Result added(c->Run(kBar, {token, std::to_string(nowMs)}));
        if (!added.Ok() || !Result(c->Run(kRemove, {token})).Ok() || !c->Exec("COMMIT")) {
            c->Exec("ROLLBACK");
            return StoreResult::Unavailable;
        }
        return added.Changed() > 0 ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        Borrowed c(m_pool);
        const StoreResult result = BarredOn(*c, token);
        if (result == StoreResult::Unavailable)
            return std::nullopt;
        return result == StoreResult::Barred;
    }

    std::optional<int64_t> Count() override
    {
        Borrowed c(m_pool);
        Result r(c->Run(kCount, {}));
        if (!r.Ok() || r.Rows() != 1)
            return std::nullopt;
        return r.Int(0, 0);
    }

private:
    // Barred when the token is barred, otherwise Kept (the answer to a save that changed
    // nothing).
    static StoreResult BarredOn(Connection& c, const std::string& token)
    {
        Result r(c.Run(kIsBarred, {token}));
        if (!r.Ok())
            return StoreResult::Unavailable;
        return r.Rows() > 0 ? StoreResult::Barred : StoreResult::Kept;
    }

    using Borrowed = ConnectionPool<Connection>::Lease;

    ConnectionPool<Connection> m_pool;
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
