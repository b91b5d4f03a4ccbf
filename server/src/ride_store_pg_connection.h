// ride_store_pg_connection.h -- one connection of the PostgreSQL store, the only code that
// speaks libpq: its prepared statements run one at a time, or several sent together in one
// round trip, transactions, the reset of a connection that broke, and the migration runner's
// target. A connection is used by one thread at a time (connection_pool.h).
#pragma once

#include "ride_store.h"
#include "schema.h"

#include <libpq-fe.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct StatementSql {
    const char* name;
    const char* sql;
};

// A query's result, cleared whichever way its use ends. Ok() notes a failure's text for the
// request's log line (ride_store.h).
class PgResult {
public:
    explicit PgResult(PGresult* result) : m_result(result) {}
    ~PgResult() { PQclear(m_result); }
    PgResult(PgResult&& other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult(const PgResult&) = delete;
    PgResult& operator=(const PgResult&) = delete;
    PgResult& operator=(PgResult&&) = delete;

    bool Ok() const;
    PGresult* Get() const { return m_result; }
    int Rows() const { return PQntuples(m_result); }
    bool IsNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }
    std::string Text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
    }
    int64_t Int(int row, int column) const;
    // Rows that an INSERT, UPDATE or DELETE changed.
    int64_t Changed() const;

private:
    PGresult* m_result;
};

// A prepared statement with its text parameters, one of several sent together.
struct PgCall {
    const StatementSql* statement;
    std::vector<std::string> params;
};

class PgConnection : public MigrationTarget {
public:
    // Connects; the statements are prepared by Prepare() (after the migrations that create
    // their tables) and again after a reset.
    PgConnection(const std::string& conninfo, std::vector<StatementSql> statements,
                 std::string* error);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    bool Ok() const { return PQstatus(m_conn) == CONNECTION_OK; }
    std::string Error() const { return PQerrorMessage(m_conn); }

    bool Prepare();
    bool Exec(const char* sql);

    // Runs a prepared statement. A connection that broke (the server restarted) is reset and
    // the statement tried once more, unless a transaction was under way: its earlier
    // statements are lost with the connection.
    PGresult* Run(const StatementSql& statement, const std::vector<std::string>& params);

    // BEGIN, then COMMIT when work() succeeds, ROLLBACK otherwise. A broken connection is
    // reset before the transaction begins, never inside it.
    template <class Work>
    bool InTransaction(Work work)
    {
        if (!Begin())
            return false;
        m_inTransaction = true;
        const bool done = work() && Exec("COMMIT");
        if (!done)
            Exec("ROLLBACK");
        m_inTransaction = false;
        return done;
    }

    // A transaction whose statements go in batches of one round trip each: BEGIN goes with
    // the first batch, COMMIT with the last. work(transaction) sends them with Send and ends
    // with Commit; a transaction left uncommitted, or whose statement failed, is rolled back.
    // A connection that breaks is reset; when the first batch found it broken (nothing was
    // done yet), the work is tried once more.
    //
    // Commit answers once the commit is on disk, but the transaction's locks are let go
    // before the disk's flush: its own commit is asynchronous, and a second commit sent right
    // after it, synchronous, is answered only when the log is on disk up to that second commit,
    // which lies after the first. The answer waits for the flush as long as before; rows that
    // every transaction changes (the counts) are no longer held through it, so that
    // transactions of rows that others wait for do not queue one flush after another.
    class Pipelined {
    public:
        // The batch's results in order, every one Ok; empty when one failed (the transaction
        // is then over, and later calls fail too).
        std::vector<PgResult> Send(const std::vector<PgCall>& calls);
        // The last batch and COMMIT, answered once the commit is on disk: true when committed.
        bool Commit(const std::vector<PgCall>& calls);

    private:
        friend class PgConnection;
        explicit Pipelined(PgConnection& connection) : m_connection(connection) {}
        std::optional<std::vector<PgResult>> Exchange(const std::vector<PgCall>& calls, bool commit);
        void End(); // a sync, its answer, ROLLBACK where the server still holds the transaction
        static bool SyncAnswered(PGconn* conn);

        PgConnection& m_connection;
        bool m_begun = false;
        bool m_over = false;
        bool m_synced = false; // a sync was sent and answered
        bool m_lost = false;   // the connection broke, or answered out of turn
        bool m_retry = false;  // lost in the first batch, before anything was done
    };
    template <class Work>
    bool InPipelinedTransaction(Work work)
    {
        for (int attempt = 0;; ++attempt) {
            Pipelined transaction(*this);
            const bool done = work(transaction) && transaction.m_over;
            if (!transaction.m_over)
                transaction.End();
            if (done || !transaction.m_retry || attempt > 0 || !Ok())
                return done;
            TakeStoreError(); // the broken attempt's, not the answer's
        }
    }

    std::optional<int> AppliedVersion() override;
    bool Apply(int version, const char* sql) override;

private:
    bool Begin();
    bool Reset();
    PGresult* RunOnce(const StatementSql& statement, const std::vector<const char*>& values);

    PGconn* m_conn;
    std::vector<StatementSql> m_statements;
    bool m_inTransaction = false;
};
