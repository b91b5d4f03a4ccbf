#include "ride_store_pg_connection.h"

#include "ride_store.h"

#include <cstdlib>
#include <iterator>

bool PgResult::Ok() const
{
    const ExecStatusType status = PQresultStatus(m_result);
    const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (!ok)
        NoteStoreError(m_result ? PQresultErrorMessage(m_result) : "no answer from the server");
    return ok;
}

int64_t PgResult::Int(int row, int column) const
{
    return std::strtoll(PQgetvalue(m_result, row, column), nullptr, 10);
}

int64_t PgResult::Changed() const
{
    return std::strtoll(PQcmdTuples(m_result), nullptr, 10);
}

PgConnection::PgConnection(const std::string& conninfo, std::vector<StatementSql> statements,
                           std::string* error)
    : m_conn(PQconnectdb(conninfo.c_str())), m_statements(std::move(statements))
{
    if (PQstatus(m_conn) != CONNECTION_OK)
        *error = PQerrorMessage(m_conn);
    // Notices ("already exists, skipping") are expected during migration; errors are
    // reported through the results.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

bool PgConnection::Prepare()
{
    for (const StatementSql& s : m_statements) {
        if (!PgResult(PQprepare(m_conn, s.name, s.sql, 0, nullptr)).Ok())
            return false;
    }
    return true;
}

bool PgConnection::Exec(const char* sql)
{
    return PgResult(PQexec(m_conn, sql)).Ok();
}

PGresult* PgConnection::Run(const StatementSql& statement, const std::vector<std::string>& params)
{
    std::vector<const char*> values;
    for (const std::string& p : params)
        values.push_back(p.c_str());
    PGresult* result = RunOnce(statement, values);
    if (PQstatus(m_conn) == CONNECTION_BAD && !m_inTransaction) {
        PQclear(result);
        if (!Reset())
            return nullptr;
        result = RunOnce(statement, values);
    }
    return result;
}

bool PgConnection::Begin()
{
    return Exec("BEGIN") || (PQstatus(m_conn) == CONNECTION_BAD && Reset() && Exec("BEGIN"));
}

bool PgConnection::Reset()
{
    PQreset(m_conn);
    return PQstatus(m_conn) == CONNECTION_OK && Prepare();
}

PGresult* PgConnection::RunOnce(const StatementSql& statement, const std::vector<const char*>& values)
{
    return PQexecPrepared(m_conn, statement.name, static_cast<int>(values.size()), values.data(),
                          nullptr, nullptr, 0);
}

std::optional<int> PgConnection::AppliedVersion()
{
    if (!Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"))
        return std::nullopt;
    PgResult r(PQexec(m_conn, "SELECT COALESCE(MAX(version), 0) FROM schema_version"));
    if (!r.Ok() || r.Rows() != 1)
        return std::nullopt;
    return static_cast<int>(r.Int(0, 0));
}

bool PgConnection::Apply(int version, const char* sql)
{
    if (!Exec("BEGIN"))
        return false;
    const std::string record =
        "INSERT INTO schema_version (version) VALUES (" + std::to_string(version) + ")";
    // An empty text records the version alone (PostgreSQL's query of nothing is no success).
    if ((*sql == '\0' || Exec(sql)) && Exec(record.c_str()) && Exec("COMMIT"))
        return true;
    Exec("ROLLBACK");
    return false;
}

std::vector<PgResult> PgConnection::Pipelined::Send(const std::vector<PgCall>& calls)
{
    std::optional<std::vector<PgResult>> results = Exchange(calls, false);
    return results ? std::move(*results) : std::vector<PgResult>();
}

bool PgConnection::Pipelined::Commit(const std::vector<PgCall>& calls)
{
    return Exchange(calls, true).has_value();
}

namespace {

// Statements of a pipelined transaction that are not the caller's, sent as they are.
bool SendPlain(PGconn* conn, const char* sql)
{
    return PQsendQueryParams(conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
}

// Before the caller's first statements: the transaction, its commit not waiting for the disk.
constexpr const char* kOpening[] = {"BEGIN", "SET LOCAL synchronous_commit TO off"};
// After the caller's last: the commit, then a transaction of its own, committed at the sync
// with the session's synchronous commit, whose commit lies after the first one's in the log.
// It must write to the log (a transaction that only takes an id commits without waiting):
// an empty message, which no table holds and no one waits for, is the least it can write.
constexpr const char* kClosing[] = {"COMMIT", "SELECT pg_logical_emit_message(true, 'mg-ranking', '')"};

} // namespace

// The batch goes out as one write and its answers come back together: the server runs the
// statements one after another as they arrive, and the round trip is paid once. Only the last
// batch ends with a sync point, so that the transaction stays open between batches.
std::optional<std::vector<PgResult>> PgConnection::Pipelined::Exchange(const std::vector<PgCall>& calls, bool commit)
{
    if (m_over)
        return std::nullopt;
    PGconn* conn = m_connection.m_conn;
    const bool first = !m_begun;
    m_begun = true;
    bool sent = !first || PQenterPipelineMode(conn);
    for (const char* sql : kOpening)
        sent = sent && (!first || SendPlain(conn, sql));
    for (const PgCall& call : calls) {
        std::vector<const char*> values;
        for (const std::string& p : call.params)
            values.push_back(p.c_str());
        sent = sent && PQsendQueryPrepared(conn, call.statement->name, static_cast<int>(values.size()),
                                           values.data(), nullptr, nullptr, 0);
    }
    for (const char* sql : kClosing)
        sent = sent && (!commit || SendPlain(conn, sql));
    if (commit)
        sent = sent && PQpipelineSync(conn);
    else
        sent = sent && PQsendFlushRequest(conn) && PQflush(conn) == 0;

    // Every statement sent is answered, the opening's and the closing's too: its result and a
    // null.
    // After a failure the server skips the rest, and each is answered as aborted.
    std::vector<PgResult> results;
    bool ok = sent;
    const size_t before = first ? std::size(kOpening) : 0;
    const size_t answers = sent ? before + calls.size() + (commit ? std::size(kClosing) : 0) : 0;
    for (size_t i = 0; i < answers; ++i) {
        PGresult* answer = PQgetResult(conn);
        if (!answer) { // the connection is gone
            ok = false;
            m_lost = true;
            break;
        }
        PgResult result(answer);
        ok = ok && result.Ok(); // notes the first failure's text only
        while (PGresult* end = PQgetResult(conn))
            PQclear(end);
        if (ok && i >= before && i < before + calls.size())
            results.push_back(std::move(result));
    }
    m_lost = m_lost || !sent;
    if (commit && !m_lost) { // the sync sent with the batch
        m_synced = SyncAnswered(conn);
        m_lost = !m_synced;
    }
    if (!ok || commit) {
        End();
        m_retry = first && m_lost; // the first batch commits nothing
    }
    if (!ok)
        return std::nullopt;
    return results;
}

bool PgConnection::Pipelined::SyncAnswered(PGconn* conn)
{
    PgResult answer(PQgetResult(conn));
    return PQresultStatus(answer.Get()) == PGRES_PIPELINE_SYNC;
}

void PgConnection::Pipelined::End()
{
    m_over = true;
    PGconn* conn = m_connection.m_conn;
    // Out of pipeline mode, with no transaction left open or failed; a connection that
    // cannot be brought there (it broke, or answered out of turn) starts again.
    bool clean = !m_lost && (m_synced || (PQpipelineSync(conn) && SyncAnswered(conn))) &&
                 PQexitPipelineMode(conn);
    if (clean && PQtransactionStatus(conn) != PQTRANS_IDLE)
        clean = m_connection.Exec("ROLLBACK");
    if (!clean) {
        m_lost = true;
        m_connection.Reset();
    }
}
