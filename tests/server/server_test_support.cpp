/*
 * Builds what the server tests stand on: empty stores, tokens and sealed messages, a live server
 * and a gzip decoder. A store is opened into a FreshStore, which also records the folder or
 * database made for it, so that its destructor can remove them. PostgreSQL stores each get a new
 * database on the cluster named by the state file. The loopback server runs on its own thread and
 * borrows the store, which must outlive it.
 */
#include "server_test_support.h"

#include "records/core/score_message.h"
#include "records/core/seal.h"
#include "ride_store_memory.h"
#include "ride_store_pg.h"
#include "ride_store_sqlite.h"
#include "score_intake.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>
#include <zlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The cluster's connection string (first line of the state file), or "".
std::string ClusterConnInfo()
{
    const char* state = std::getenv("MG_TEST_PG_STATE");
    if (!state)
        return {};
    std::ifstream in(state);
    std::string line;
    std::getline(in, line);
    return line;
}

bool RunOnCluster(const std::string& sql) { return RunPgStatement(ClusterConnInfo(), sql); }

} // namespace

bool RunPgStatement(const std::string& connInfo, const std::string& sql)
{
    PGconn* conn = PQconnectdb(connInfo.c_str());
    bool ok = PQstatus(conn) == CONNECTION_OK;
    if (ok) {
        PGresult* result = PQexec(conn, sql.c_str());
        // PGRES_COMMAND_OK is the result of a statement without rows; a SELECT would give another
        // status and count as a failure.
        ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        if (!ok)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(conn);
        PQclear(result);
    }
    // libpq needs this even when the connection failed, as the object is allocated all the same.
    PQfinish(conn);
    return ok;
}

const char* StoreKindName(StoreKind kind)
{
    switch (kind) {
    case StoreKind::Memory: return "Memory";
    case StoreKind::Sqlite: return "Sqlite";
    case StoreKind::Postgres: return "Postgres";
    }
    return "?";
}

void StoreTest::SetUp()
{
    if (GetParam() == StoreKind::Postgres && ClusterConnInfo().empty()) {
        constexpr const char* kWhy =
            "no PostgreSQL test cluster (ctest starts one and names it in MG_TEST_PG_STATE)";
        if (std::getenv("CI"))
            FAIL() << kWhy;
        GTEST_SKIP() << kWhy;
    }
    fresh = OpenFreshStore(GetParam());
    ASSERT_NE(fresh, nullptr);
}

FreshStore::~FreshStore()
{
    // The store closes first: PostgreSQL refuses to drop a database that still has connections,
    // and the SQLite files should not be deleted while open.
    store.reset();
    if (!sqliteDir.empty())
        std::filesystem::remove_all(sqliteDir);
    if (!pgDatabase.empty())
        RunOnCluster("DROP DATABASE IF EXISTS " + pgDatabase);
}

std::unique_ptr<FreshStore> OpenFreshStore(StoreKind kind)
{
    auto fresh = std::make_unique<FreshStore>();
    std::string error;
    switch (kind) {
    case StoreKind::Memory:
        fresh->store = OpenMemoryStore();
        break;
    case StoreKind::Sqlite: {
        char pattern[] = "/tmp/mg-ranking-test.XXXXXX";
        // The folder is noted before the store opens, so it is removed even when opening fails.
        fresh->sqliteDir = mkdtemp(pattern);
        fresh->store = OpenSqliteStore(fresh->sqliteDir + "/ranking.sqlite3", 4, &error);
        break;
    }
    case StoreKind::Postgres: {
        static std::atomic<int> serial{0};
        // The process id keeps parallel test programs apart and the counter keeps stores within
        // one program apart, as in t4321_0 and t4321_1.
        fresh->pgDatabase = "t" + std::to_string(getpid()) + "_" + std::to_string(serial++);
        if (!RunOnCluster("CREATE DATABASE " + fresh->pgDatabase))
            return nullptr;
        // In a libpq connection string the last value of a repeated keyword wins, so this dbname
        // replaces one the cluster's string may have.
        fresh->connInfo = ClusterConnInfo() + " dbname=" + fresh->pgDatabase;
        fresh->store = OpenPgStore(fresh->connInfo, 4, &error);
        break;
    }
    }
    if (!fresh->store) {
        ADD_FAILURE() << StoreKindName(kind) << " store did not open: " << error;
        return nullptr;
    }
    return fresh;
}

InstallToken TokenOf(uint32_t tick)
{
    // The seconds are fixed, so the tick alone tells tokens apart, and the same tick gives the
    // same player again.
    return InstallToken{tick, 1'700'000'000};
}

std::string MessageFor(uint32_t ms, const InstallToken& token)
{
    char text[16];
    // 9'000 ms becomes "  9.000", padded to seven characters; the largest uint32_t gives 11, which
    // still fits the buffer.
    std::snprintf(text, sizeof text, "%7.3f", ms * 0.001); // as the game formats it
    return PackScoreMessage(kProductCode, text, ms, token);
}

RankingLimits OpenLimits()
{
    RankingLimits limits;
    limits.perAddress = {};
    limits.perToken = {};
    limits.perAddressNewTokens = {};
    return limits;
}

LoopbackServer::LoopbackServer(RideStore& store, CalendarClock clock, const RankingLimits& limits)
    : m_app(store, std::move(clock), limits),
      m_server([this](const HttpRequest& r) { return m_app.Serve(r); }, nullptr,
               m_app.HttpLimits(HttpServerLimits{}))
{
    if (!m_server.Bind("127.0.0.1", 0))
        ADD_FAILURE() << "cannot bind a loopback port";
    // The thread starts after the bind, so Port() holds the real port once the constructor
    // returns.
    m_thread = std::thread([this] { m_server.Run(); });
}

LoopbackServer::~LoopbackServer()
{
    // Run must be told to end before the join, or the join would wait forever.
    m_server.Stop();
    m_thread.join();
}

httplib::Client LoopbackServer::Client() const
{
    httplib::Client client("127.0.0.1", Port());
    client.set_connection_timeout(5);
    client.set_read_timeout(10);
    return client;
}

std::optional<std::string> Gunzipped(std::string_view gzip)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) // gzip framing only
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    stream.avail_in = static_cast<uInt>(gzip.size());
    std::string out;
    int result = Z_OK;
    // Z_OK means there is more to do. Input that is cut short ends the loop with Z_BUF_ERROR,
    // damaged input with Z_DATA_ERROR.
    while (result == Z_OK) {
        char chunk[16384];
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof chunk;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - stream.avail_out);
    }
    // Bytes left over after the end of the stream also count as not whole.
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? std::optional(out) : std::nullopt;
}
