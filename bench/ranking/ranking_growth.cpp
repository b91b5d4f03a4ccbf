// The ranking as it grows: each store preloaded in the server's own schema with N players
// (10^5 and 10^6 by bench_ranking_growth, 10^7 as well by bench_ranking_growth_10m), then
// registrations at 500 a second offered (p50, p99), a place lookup near the bottom (in the
// store itself, p50 of many), and reads a second of the first page, a deep page, a search
// and the JSON; beside them the same insert-and-rank on a Redis sorted set of N members, the
// anchor. Prints the growth exponent of registration latency between the smallest and the
// largest N.
//   bench_ranking_growth SERVER PG_CLUSTER_SCRIPT REDIS_SERVER N...
// GROWTH_STORES=sqlite (or postgres, or redis) measures only those.
//
// The sizes are compared side by side: every size's server runs at once, and in each of five
// rounds every phase runs at each size in turn (the order reversed every other round), each
// figure the median of its rounds and each goal's ratio the median of the rounds' own ratios. On a shared virtual
// machine the host's steal moves between 0 and 40 % from one minute to the next, so sizes
// measured minutes apart compare the minutes, not the sizes; each phase prints the steal it
// saw. A preload ends with its rows on disk, as a server that has run a while has them:
// otherwise its gigabytes are written out during the phases that follow it.
//
// [SECTION] preload   rows and counts written straight into a migrated database
// [SECTION] measure   every size of one store, in rounds
// [SECTION] anchor    the sorted set
// [SECTION] report
#include "load.h"
#include "ride_store_pg.h"
#include "ride_store_sqlite.h"
#include "schema.h"

#include <hiredis/hiredis.h>
#include <libpq-fe.h>
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace {

constexpr double kOfferedRate = 500;
constexpr double kRegisterSeconds = 2;
constexpr double kReadSeconds = 1;
constexpr int kClients = 8;
constexpr int kLookups = 500;
// Preloaded rides lie in 5..105 s, every ms of it about as often: N / 100'000 ties a ms.
constexpr uint32_t kShortestMs = 5'000;
constexpr uint32_t kSpreadMs = 100'000;

uint32_t PreloadedMs(uint64_t i)
{
    return kShortestMs + static_cast<uint32_t>(i * 7919 % kSpreadMs);
}

// [SECTION] preload ------------------------------------------------------------------------

// After the rows: the counts as the migrations make them from rows already there (the
// counts' migration, then the boards' copy of the counts), and, where the store keeps the
// all-time board as a copy of the players' table (PostgreSQL; SQLite ranks all time from the
// players' table itself), that copy's rows with their public ids.
std::string CountsFromRows(bool allTimeCopy)
{
    std::string sql = Migrations()[1].sql;
    std::stringstream boards(Migrations()[3].sql);
    for (std::string statement; std::getline(boards, statement, ';');) {
        if (statement.find("CREATE") == std::string::npos && statement.find("board_rides") == std::string::npos)
            sql += statement + ";";
    }
    if (allTimeCopy)
        sql += "INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms, public_id)"
               " SELECT '', token, name, time_ms, time_text, registered_ms, public_id FROM rides;";
    return sql;
}

// The file's written pages on disk; the seconds it took.
double FlushFile(const std::string& path)
{
    const auto start = Clock::now();
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool PreloadSqlite(const std::string& path, int64_t n)
{
    std::string error;
    if (!OpenSqliteStore(path, 1, &error)) { // created and migrated
        std::fprintf(stderr, "sqlite: %s\n", error.c_str());
        return false;
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string sql =
        "PRAGMA synchronous=OFF; BEGIN;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(n - 1) +
        ") INSERT INTO rides (token, name, time_ms, time_text, registered_ms, public_id, name_key)"
        " SELECT printf('%016X', i), 'p' || i, t, printf('%3d.%03d', t / 1000, t % 1000),"
        " 1700000000000 + i, printf('%016x', i), CAST('p' || i AS BLOB)"
        " FROM (SELECT i, 5000 + i * 7919 % 100000 AS t FROM n);"
        "DELETE FROM board_rides; DELETE FROM board_counts;" + CountsFromRows(false);
    // The log emptied into the file, as a server that has run for a while leaves it: else the
    // first checkpoint copies the whole preload while the registrations are measured.
    sql += "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);";
    char* message = nullptr;
    const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "sqlite preload: %s\n", message);
    sqlite3_free(message);
    sqlite3_close(db);
    return ok;
}

bool PgExec(PGconn* conn, const std::string& sql)
{
    PGresult* result = PQexec(conn, sql.c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "postgres: %s\n", PQerrorMessage(conn));
    PQclear(result);
    return ok;
}

// A new database of the cluster, preloaded; its connection string, or "".
std::string PreloadPg(const std::string& cluster, const std::string& name, int64_t n)
{
    PGconn* admin = PQconnectdb(cluster.c_str());
    PgExec(admin, "DROP DATABASE IF EXISTS " + name);
    const bool created = PgExec(admin, "CREATE DATABASE " + name);
    PQfinish(admin);
    if (!created)
        return "";
    const std::string conninfo = cluster + " dbname=" + name;
    std::string error;
    if (!OpenPgStore(conninfo, 1, &error)) {
        std::fprintf(stderr, "postgres: %s\n", error.c_str());
        return "";
    }
    PGconn* conn = PQconnectdb(conninfo.c_str());
    std::string sql =
        "BEGIN;"
        "INSERT INTO rides (token, name, time_ms, time_text, registered_ms, public_id, name_key)"
        " SELECT upper(lpad(to_hex(i), 16, '0')), 'p' || i, t,"
        " lpad((t / 1000)::text, 3) || '.' || lpad((t % 1000)::text, 3, '0'),"
        " 1700000000000 + i, lpad(to_hex(i), 16, '0'), convert_to('p' || i, 'UTF8')"
        " FROM (SELECT i, 5000 + i * 7919 % 100000 AS t FROM generate_series(0::bigint, " +
        std::to_string(n - 1) + ") AS i) AS rows;"
        "DELETE FROM board_rides; DELETE FROM board_counts;" + CountsFromRows(true) + "COMMIT;";
    // As autovacuum would leave a table this size: statistics, and pages all visible; then
    // the pages written out to the files, and the files to disk.
    const bool ok = PgExec(conn, sql) && PgExec(conn, "VACUUM ANALYZE") && PgExec(conn, "CHECKPOINT");
    PQfinish(conn);
    return ok ? conninfo : "";
}

// [SECTION] measure ------------------------------------------------------------------------

constexpr int kRounds = 5;

// One size of one store: its database, the server on it, and each round's figures.
struct Size {
    int64_t players = 0;
    std::string db;
    std::function<std::unique_ptr<RideStore>()> open;
    size_t firstTick = 0; // of the players it registers
    LaunchedServer server;
    std::vector<Latency> registrations;
    std::vector<Throughput> firstPage, deepPage, search, json;
    double findUs = 0;     // the place of the row at the bottom
    double placeForUs = 0; // the place a ride near the bottom would take
};

template <class Call>
double MedianUs(Call call)
{
    std::vector<double> us;
    for (int i = 0; i < kLookups; ++i) {
        const auto start = Clock::now();
        call();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(us.begin(), us.end());
    return us[us.size() / 2];
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Figure>
double MedianOf(const std::vector<Figure>& rounds, double Figure::*field)
{
    std::vector<double> values;
    for (const Figure& f : rounds)
        values.push_back(f.*field);
    return Median(values);
}

// The reads, each of a target of its own.
struct ReadPhase {
    const char* name;
    std::vector<Throughput> Size::*rounds;
    std::string (*target)(const Size&, size_t i);
};

constexpr ReadPhase kReads[] = {
    {"first page", &Size::firstPage, [](const Size&, size_t) { return std::string(kRankingPath); }},
    {"a deep page", &Size::deepPage,
     [](const Size& z, size_t i) {
         const int64_t pages = std::max<int64_t>(1, z.players / 100);
         return std::string(kRankingPath) + "?page=" + std::to_string(1 + static_cast<int64_t>(i * 7'919) % pages);
     }},
    {"a search", &Size::search,
     [](const Size&, size_t i) { return std::string(kRankingPath) + "?q=p" + std::to_string(100 + i % 900); }},
    {"JSON", &Size::json, [](const Size&, size_t) { return std::string("/api/ranking"); }},
};

std::string RoundLabel(const char* label, const Size& z)
{
    return label + std::string(" ") + std::to_string(z.players);
}

// One round: each phase at every size in turn, so that the sizes are measured seconds apart;
// the registrations are new players, rides anywhere in the preloaded spread.
void MeasureRound(const char* label, const std::vector<Size*>& order, int round)
{
    const std::string which = "round " + std::to_string(round + 1) + ": ";
    for (Size* z : order) {
        const size_t first = z->firstTick + static_cast<size_t>(round) * 100'000;
        z->registrations.push_back(FixedRate(z->server.port, [&](httplib::Client& c, size_t i) {
            return RegisterRide(c, static_cast<uint32_t>(first + i),
                                kShortestMs + static_cast<uint32_t>((first + i) * 104'729 % kSpreadMs));
        }, kOfferedRate, kRegisterSeconds, kClients));
        PrintLatency(RoundLabel(label, *z).c_str(), (which + "registrations").c_str(),
                     z->registrations.back(), kOfferedRate);
    }
    for (const ReadPhase& phase : kReads) {
        for (Size* z : order) {
            (z->*phase.rounds).push_back(ClosedLoop({z->server.port}, kClients, [&](httplib::Client& c, size_t i) {
                return Read(c, phase.target(*z, i));
            }, kReadSeconds, 1'000'000));
            PrintThroughput(RoundLabel(label, *z).c_str(), (which + phase.name).c_str(),
                            (z->*phase.rounds).back());
        }
    }
    std::fflush(stdout);
}

// Every size's server at once and the rounds in turns; then the place lookups in each store.
// With a flush folder (the PostgreSQL cluster's, whose every commit waits for the disk), each
// round also measures the disk's own flushes there at the registrations' rate: their figures,
// a round each.
std::vector<Latency> Measure(const char* label, const std::string& server, std::vector<Size>& sizes,
                             const std::string& flushFolder = "")
{
    for (Size& z : sizes) {
        z.server = StartServer({server, "--quiet", "--listen", "127.0.0.1:0", "--db", z.db,
                                "--address-limit", "0", "--token-limit", "0",
                                "--new-player-limit", "0"});
    }
    const bool started = std::all_of(sizes.begin(), sizes.end(),
                                     [](const Size& z) { return z.server.port != 0; });
    std::vector<Size*> order;
    for (Size& z : sizes)
        order.push_back(&z);
    std::vector<Latency> flushes;
    for (int round = 0; round < kRounds && started; ++round) {
        MeasureRound(label, order, round);
        std::reverse(order.begin(), order.end()); // neither end always first
        if (!flushFolder.empty()) {
            flushes.push_back(DiskFlushes(flushFolder, kOfferedRate, kRegisterSeconds));
            PrintLatency(label, ("round " + std::to_string(round + 1) + ": the disk's flushes").c_str(),
                         flushes.back(), kOfferedRate);
        }
    }
    for (Size& z : sizes) {
        StopServer(z.server);
        std::unique_ptr<RideStore> store = started ? z.open() : nullptr;
        if (!store)
            continue;
        const std::string bottom = "0000000000000000"; // player 0 rode 5.000 s, the shortest
        z.findUs = MedianUs([&] { store->Find(bottom); });
        z.placeForUs = MedianUs([&] { store->PlaceFor({kShortestMs + 1}, "FFFFFFFFFFFFFFFF"); });
        std::printf("%-10s %9lld players: the bottom row at place %lld of %lld; place near the bottom:"
                    " Find %.0f us, PlaceFor %.0f us\n",
                    label, static_cast<long long>(z.players),
                    static_cast<long long>(store->Find(bottom)->place),
                    static_cast<long long>(store->Count().value_or(-1)), z.findUs, z.placeForUs);
    }
    std::fflush(stdout);
    return flushes;
}

// [SECTION] anchor -------------------------------------------------------------------------

struct Anchor {
    int64_t members = 0;
    double p50Ms = 0;
    double p99Ms = 0;
};

// ZADD of a new member and ZREVRANK of it, one client, on a set of n members.
Anchor RedisInsertAndRank(redisContext* redis, int64_t n)
{
    Anchor a;
    a.members = n;
    freeReplyObject(redisCommand(redis, "DEL ranking"));
    constexpr int64_t kBatch = 1000;
    for (int64_t from = 0; from < n; from += kBatch) {
        std::vector<std::string> args = {"ZADD", "ranking"};
        for (int64_t i = from; i < std::min(n, from + kBatch); ++i) {
            args.push_back(std::to_string(PreloadedMs(static_cast<uint64_t>(i))));
            args.push_back("p" + std::to_string(i));
        }
        std::vector<const char*> argv;
        std::vector<size_t> lengths;
        for (const std::string& arg : args) {
            argv.push_back(arg.data());
            lengths.push_back(arg.size());
        }
        redisAppendCommandArgv(redis, static_cast<int>(argv.size()), argv.data(), lengths.data());
    }
    for (int64_t from = 0; from < n; from += kBatch) {
        void* reply = nullptr;
        if (redisGetReply(redis, &reply) != REDIS_OK)
            return a;
        freeReplyObject(reply);
    }
    std::vector<double> ms;
    for (int i = 0; i < 2'000; ++i) {
        const std::string member = "new" + std::to_string(i);
        const std::string score = std::to_string(kShortestMs + (i * 104'729) % kSpreadMs);
        const auto start = Clock::now();
        freeReplyObject(redisCommand(redis, "ZADD ranking %s %s", score.c_str(), member.c_str()));
        freeReplyObject(redisCommand(redis, "ZREVRANK ranking %s", member.c_str()));
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    a.p50Ms = ms[ms.size() / 2];
    a.p99Ms = ms[ms.size() * 99 / 100];
    std::printf("%-10s %9lld members: insert-and-rank p50 %.3f ms  p99 %.3f ms\n", "redis",
                static_cast<long long>(n), a.p50Ms, a.p99Ms);
    std::fflush(stdout);
    return a;
}

// [SECTION] report -------------------------------------------------------------------------

double Exponent(double small, double large, int64_t nSmall, int64_t nLarge)
{
    if (small <= 0 || large <= 0 || nSmall == nLarge)
        return 0;
    return std::log(large / small) / std::log(static_cast<double>(nLarge) / nSmall);
}

void Report(const char* label, const std::vector<Size>& sizes, const std::vector<Latency>& flushes = {})
{
    if (sizes.size() < 2 || sizes.front().registrations.empty() ||
        sizes.back().registrations.size() != sizes.front().registrations.size())
        return;
    for (const Size& z : sizes) {
        const std::string at = label + std::string(" ") + std::to_string(z.players);
        std::printf("%-18s median of %d rounds: registrations p50 %.2f ms p99 %.2f ms; reads a second:"
                    " first page %.0f, deep page %.0f, search %.0f, JSON %.0f\n",
                    at.c_str(), kRounds, MedianOf(z.registrations, &Latency::p50Ms),
                    MedianOf(z.registrations, &Latency::p99Ms),
                    MedianOf(z.firstPage, &Throughput::perSecond),
                    MedianOf(z.deepPage, &Throughput::perSecond),
                    MedianOf(z.search, &Throughput::perSecond), MedianOf(z.json, &Throughput::perSecond));
    }
    const Size& first = sizes.front();
    const Size& last = sizes.back();
    const std::string at = std::to_string(last.players);
    size_t failed = 0;
    for (const Latency& l : last.registrations)
        failed += l.failed;
    const double p99 = MedianOf(last.registrations, &Latency::p99Ms);
    Goal(std::string(label) + " registration p99 <= 10 ms at 500/s, " + at, p99 <= 10 && failed == 0,
         Fixed(p99, 2) + " ms, the median of " + std::to_string(kRounds) + " rounds; " +
             std::to_string(failed) + " failed");
    if (!flushes.empty()) {
        std::printf("floor      the disk's own flush (8 KiB and fdatasync at 500/s, in the same rounds):"
                    " p50 %.2f ms p99 %.2f ms, the median of %zu rounds; every registration waits for one\n",
                    MedianOf(flushes, &Latency::p50Ms), MedianOf(flushes, &Latency::p99Ms), flushes.size());
    }
    Goal(std::string(label) + " place lookup <= 1 ms, " + at,
         last.findUs <= 1000 && last.placeForUs <= 1000,
         "Find " + Fixed(last.findUs, 0) + " us, PlaceFor " + Fixed(last.placeForUs, 0) + " us");
    using Phase = std::vector<Throughput> Size::*;
    for (const auto& [what, phase] : {std::pair<const char*, Phase>{"first page", &Size::firstPage},
                                      {"deep page", &Size::deepPage},
                                      {"search", &Size::search},
                                      {"JSON", &Size::json}}) {
        // Each round's own ratio: the two sizes measured minutes apart at most.
        std::vector<double> kept;
        std::string each;
        for (size_t r = 0; r < (first.*phase).size(); ++r) {
            const double a = (first.*phase)[r].perSecond, b = (last.*phase)[r].perSecond;
            kept.push_back(a > 0 ? b / a : 0);
            each += (r ? ", " : "") + Fixed(b, 0) + "/" + Fixed(a, 0);
        }
        const double median = Median(kept);
        Goal(std::string(label) + " " + what + " reads within 20 % of " + std::to_string(first.players),
             median >= 0.8, Fixed(median, 2) + ", the median of the rounds' " + each);
    }
    const double p50 = Exponent(MedianOf(first.registrations, &Latency::p50Ms),
                                MedianOf(last.registrations, &Latency::p50Ms), first.players, last.players);
    const double p99Exponent = Exponent(MedianOf(first.registrations, &Latency::p99Ms), p99,
                                        first.players, last.players);
    Goal(std::string(label) + " growth exponent of registration p50 <= 0.1", p50 <= 0.1,
         Fixed(p50, 3) + " (p99: " + Fixed(p99Exponent, 3) + ")");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: bench_ranking_growth SERVER PG_CLUSTER_SCRIPT REDIS_SERVER N...\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string server = argv[1], clusterScript = argv[2], redisServer = argv[3];
    std::vector<int64_t> sizes;
    for (int i = 4; i < argc; ++i)
        sizes.push_back(std::atoll(argv[i]));
    char folder[] = "/tmp/mg-ranking-growth.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;
    const char* only = std::getenv("GROWTH_STORES");
    auto measured = [&](const char* store) { return !only || std::strstr(only, store); };

    std::vector<Anchor> anchors;
    if (measured("redis")) {
        // The anchor first, on a server of its own that keeps nothing on disk.
        const std::string socket = dir + "/redis.sock";
        const pid_t redisPid = fork();
        if (redisPid == 0) {
            execl(redisServer.c_str(), redisServer.c_str(), "--port", "0", "--unixsocket",
                  socket.c_str(), "--save", "", "--appendonly", "no", "--loglevel", "warning",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        redisContext* redis = nullptr;
        for (int i = 0; i < 100 && (!redis || redis->err); ++i) {
            if (redis)
                redisFree(redis);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            redis = redisConnectUnix(socket.c_str());
        }
        if (redis && !redis->err) {
            for (int64_t n : sizes)
                anchors.push_back(RedisInsertAndRank(redis, n));
            redisFree(redis);
        } else {
            std::fprintf(stderr, "no redis-server\n");
        }
        kill(redisPid, SIGTERM);
        waitpid(redisPid, nullptr, 0);
    }

    std::vector<Size> sqlite;
    for (size_t s = 0; s < sizes.size() && measured("sqlite"); ++s) {
        const std::string path = dir + "/growth-" + std::to_string(sizes[s]) + ".sqlite3";
        const auto start = Clock::now();
        if (!PreloadSqlite(path, sizes[s]))
            return 1;
        const double loaded = std::chrono::duration<double>(Clock::now() - start).count();
        std::printf("sqlite     %9lld players preloaded in %.0f s, on disk %.1f s later\n",
                    static_cast<long long>(sizes[s]), loaded, FlushFile(path));
        sqlite.push_back({sizes[s], path, [path] {
            std::string error;
            return OpenSqliteStore(path, 1, &error);
        }, 20'000'000 + s * 1'000'000});
    }
    if (!sqlite.empty())
        Measure("sqlite", server, sqlite);
    for (const Size& z : sqlite)
        RunCommand({"rm", "-f", z.db, z.db + "-wal", z.db + "-shm"});

    std::vector<Size> pg;
    std::vector<Latency> pgFlushes;
    if (measured("postgres")) {
        const std::string state = dir + "/pg.state";
        const std::string cluster = StartPgCluster(clusterScript, state);
        if (cluster.empty())
            return 1;
        for (size_t s = 0; s < sizes.size(); ++s) {
            const auto start = Clock::now();
            const std::string conninfo = PreloadPg(cluster, "growth_" + std::to_string(sizes[s]), sizes[s]);
            if (conninfo.empty())
                break;
            std::printf("postgres   %9lld players preloaded and on disk in %.0f s\n",
                        static_cast<long long>(sizes[s]),
                        std::chrono::duration<double>(Clock::now() - start).count());
            pg.push_back({sizes[s], conninfo, [conninfo] {
                std::string error;
                return OpenPgStore(conninfo, 1, &error);
            }, 40'000'000 + s * 1'000'000});
        }
        if (!pg.empty())
            pgFlushes = Measure("postgres", server, pg, PgClusterFolder(state));
        PGconn* admin = PQconnectdb(cluster.c_str());
        for (const Size& z : pg)
            PgExec(admin, "DROP DATABASE growth_" + std::to_string(z.players));
        PQfinish(admin);
        RunCommand({"bash", clusterScript, "stop", state});
    }
    RunCommand({"rm", "-rf", dir});

    std::printf("\n");
    Report("sqlite", sqlite);
    Report("postgres", pg, pgFlushes);
    if (anchors.size() >= 2) {
        const double e = Exponent(anchors.front().p50Ms, anchors.back().p50Ms, anchors.front().members,
                                  anchors.back().members);
        std::printf("anchor     redis sorted set: insert-and-rank p50 %.3f ms at %lld, %.3f ms at %lld;"
                    " growth exponent %.3f\n",
                    anchors.front().p50Ms, static_cast<long long>(anchors.front().members),
                    anchors.back().p50Ms, static_cast<long long>(anchors.back().members), e);
    }
    return 0;
}
