// Load on the ranking server over loopback, for SQLite and for PostgreSQL, beside the bare
// HTTP layer (the limit) and a bare cpp-httplib server (the reference the layer replaced):
// registrations per second, page reads per second as a browser asks (gzip accepted) and as
// a client that takes the page as it is, each with the server's CPU a request, p50/p99
// latency at a fixed offered rate (also spread over 32 and over 64 connections, in turns,
// three rounds of each), and page reads and registrations from 1, 2 and 4 server processes
// on one PostgreSQL. Every phase is bounded in requests and in seconds; the read phases that
// the goals compare are rounds of the servers in turn, seconds each. PostgreSQL runs with the
// deployment's settings (every commit on disk before it is answered), and the disk's own
// flushes at the registrations' rate are measured beside its registrations.
// The growth with the number of players is bench_ranking_growth's.
//   bench_ranking SERVER BARE_SERVER BARE_HTTPLIB_SERVER PG_CLUSTER_SCRIPT
//
// [SECTION] phases      this bench's requests and bounds over load.h
#include "load.h"

#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

constexpr int kClientThreads = 8;
constexpr double kPhaseSeconds = 3.0;
constexpr size_t kPhaseRequests = 60'000;
// The read phases the goals compare: rounds of every server in turn, each phase seconds long,
// so that a busy machine's moments even out.
constexpr int kReadRounds = 3;
constexpr double kReadSeconds = 2.5;
constexpr size_t kReadRequests = 10'000'000;
constexpr double kOfferedRate = 1000; // requests per second for the latency phases
constexpr double kLatencySeconds = 2.0;
constexpr int kLatencyConnections = 8;
constexpr int kLatencyRounds = 3; // of 32 connections against 64, in turns

// [SECTION] phases -------------------------------------------------------------------------

using Process = LaunchedServer;

Throughput ClosedLoop(const std::vector<int>& ports, int threads, const Request& request)
{
    return ::ClosedLoop(ports, threads, request, kPhaseSeconds, kPhaseRequests);
}

Latency FixedRate(int port, const Request& request, size_t firstIndex = 0,
                  int connections = kLatencyConnections)
{
    return ::FixedRate(port, request, kOfferedRate, kLatencySeconds, connections, firstIndex);
}

bool ReadPage(httplib::Client& client, size_t)
{
    return Read(client, kRankingPath);
}

// As every browser asks: gzip accepted. The ranking's page comes gzip-encoded.
bool ReadPageAsBrowser(httplib::Client& client, size_t)
{
    return ReadGzip(client, kRankingPath, true);
}

// The same request to a bare server, whose small page comes as it is.
bool ReadBareAsBrowser(httplib::Client& client, size_t)
{
    return ReadGzip(client, kRankingPath, false);
}

// The read phases of one server, as a browser asks and the page as it is, each summed over
// the rounds (ReadSideBySide).
struct Reads {
    Throughput browser;
    Throughput identity;
    std::string browserRounds, identityRounds; // each round's rate, to show the spread
};

// One more round into a sum: the rates and CPU weighted by the time and requests of each.
void AddRound(Throughput* sum, std::string* rounds, const Throughput& round)
{
    const double seconds = (sum->perSecond > 0 ? sum->done / sum->perSecond : 0) +
                           (round.perSecond > 0 ? round.done / round.perSecond : 0);
    const double cpu = sum->serverCpuUs * sum->done + round.serverCpuUs * round.done;
    sum->done += round.done;
    sum->failed += round.failed;
    sum->perSecond = seconds > 0 ? sum->done / seconds : 0;
    sum->serverCpuUs = sum->done > 0 ? cpu / sum->done : 0;
    *rounds += (rounds->empty() ? "" : " ") + Fixed(round.perSecond, 0);
}

struct ReadTarget {
    const char* label;
    Process* process;
    Request asBrowser;
    Reads reads;
};

// The servers' read phases in turn, round after round, so that what the machine's other
// load does to one it does to all alike.
void ReadSideBySide(std::vector<ReadTarget>& targets)
{
    for (int round = 0; round < kReadRounds; ++round) {
        for (ReadTarget& t : targets) {
            AddRound(&t.reads.browser, &t.reads.browserRounds,
                     ClosedLoopOn({*t.process}, kClientThreads, t.asBrowser, kReadSeconds, kReadRequests));
            AddRound(&t.reads.identity, &t.reads.identityRounds,
                     ClosedLoopOn({*t.process}, kClientThreads, ReadPage, kReadSeconds, kReadRequests));
        }
    }
    for (const ReadTarget& t : targets) {
        PrintThroughput(t.label, "reads, gzip accepted", t.reads.browser);
        std::printf("%-10s %-28s %s /s\n", "", "  each round", t.reads.browserRounds.c_str());
        PrintThroughput(t.label, "reads, identity", t.reads.identity);
        std::printf("%-10s %-28s %s /s\n", "", "  each round", t.reads.identityRounds.c_str());
    }
}

// Registration i: a player of its own (token i) with a ride of its own.
bool Register(httplib::Client& client, size_t i)
{
    return RegisterRide(client, static_cast<uint32_t>(i), 5'000 + static_cast<uint32_t>(i % 100'000));
}

void PrintLatency(const char* what, const char* measure, const Latency& l)
{
    ::PrintLatency(what, measure, l, kOfferedRate);
}

// The round of the median p99; one that failed requests counts as the worst.
Latency MedianByP99(std::vector<Latency> rounds)
{
    auto worse = [](const Latency& l) { return l.failed > 0 ? 1e9 : l.p99Ms; };
    std::sort(rounds.begin(), rounds.end(),
              [&](const Latency& a, const Latency& b) { return worse(a) < worse(b); });
    return rounds[rounds.size() / 2];
}

struct DbFigures {
    Process process; // left running for the read rounds
    Throughput registrations;
    Latency readLatency;
    Latency registerLatency;
    // The same offered rate spread over 32 connections and over 64, in turns: each one's
    // round with the median p99.
    Latency readsOver32;
    Latency readsOver64;
    // Where every commit waits for the disk (PostgreSQL): the disk's own flushes at the same
    // rate, right after the registrations, the floor under them.
    Latency flushes;
};

// Registrations and the latency phases; the server is left running with its rows. A flush
// folder is where the database's commits wait for the disk.
DbFigures MeasureDb(const char* label, const std::string& server, const std::string& db,
                    const std::string& flushFolder = "")
{
    DbFigures f;
    f.process = StartServer({server, "--quiet", "--listen", "127.0.0.1:0", "--db", db,
                             "--address-limit", "0", "--token-limit", "0",
                             "--new-player-limit", "0"});
    Process& p = f.process;
    if (p.port == 0)
        return f;
    f.registrations = ClosedLoopOn({p}, kClientThreads, Register, kPhaseSeconds, kPhaseRequests);
    PrintThroughput(label, "registrations", f.registrations);
    f.readLatency = FixedRate(p.port, ReadPage);
    PrintLatency(label, "page reads", f.readLatency);
    f.registerLatency = FixedRate(p.port, Register, 1'000'000);
    PrintLatency(label, "registrations", f.registerLatency);
    if (!flushFolder.empty()) {
        f.flushes = DiskFlushes(flushFolder, kOfferedRate, kLatencySeconds);
        PrintLatency(label, "the disk's flushes", f.flushes);
    }
    std::vector<Latency> over32, over64;
    for (int round = 0; round < kLatencyRounds; ++round) {
        over32.push_back(FixedRate(p.port, ReadPage, 0, 32));
        PrintLatency(label, "page reads, 32 conns", over32.back());
        over64.push_back(FixedRate(p.port, ReadPage, 0, 64));
        PrintLatency(label, "page reads, 64 conns", over64.back());
    }
    f.readsOver32 = MedianByP99(over32);
    f.readsOver64 = MedianByP99(over64);
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: bench_ranking SERVER BARE_SERVER BARE_HTTPLIB_SERVER PG_CLUSTER_SCRIPT\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    const std::string server = argv[1], bare = argv[2], bareHttplib = argv[3], cluster = argv[4];
    char folder[] = "/tmp/mg-ranking-bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string dir = folder;

    Process b = StartServer({bare});
    const Latency bareLatency = FixedRate(b.port, ReadPage);
    PrintLatency("bare", "reads", bareLatency);

    DbFigures sqlite = MeasureDb("sqlite", server, dir + "/ranking.sqlite3");

    const std::string state = dir + "/pg.state";
    const std::string conninfo = StartPgCluster(cluster, state);
    if (conninfo.empty())
        return 1;
    DbFigures pg = MeasureDb("postgres", server, conninfo, PgClusterFolder(state));

    Process h = StartServer({bareHttplib});
    std::vector<ReadTarget> targets = {{"bare", &b, ReadBareAsBrowser, {}},
                                       {"httplib", &h, ReadBareAsBrowser, {}},
                                       {"sqlite", &sqlite.process, ReadPageAsBrowser, {}},
                                       {"postgres", &pg.process, ReadPageAsBrowser, {}}};
    ReadSideBySide(targets);
    for (Process* p : {&b, &h, &sqlite.process, &pg.process})
        StopServer(*p);
    const Reads& bareReads = targets[0].reads;
    const Reads& httplibReads = targets[1].reads;

    // Scale-out: 1, 2 and 4 processes on the one database, each with 4 serving threads and 4
    // database connections of its own, so that no request waits for another's connection and
    // the figure measures the design, not the thread count; no page cache, so every read asks
    // the database. Eight client threads a process.
    const std::vector<std::string> fixed = {server, "--quiet", "--listen", "127.0.0.1:0",
                                            "--db", conninfo, "--threads", "4",
                                            "--db-connections", "4", "--page-cache-ms", "0",
                                            "--address-limit", "0", "--token-limit", "0",
                                            "--new-player-limit", "0"};
    std::vector<Process> processes;
    std::vector<int> ports;
    std::vector<Throughput> reads, registrations;
    for (int count : {1, 2, 4}) {
        while (static_cast<int>(processes.size()) < count) {
            processes.push_back(StartServer(fixed));
            ports.push_back(processes.back().port);
        }
        const int clients = kClientThreads * count;
        reads.push_back(ClosedLoop(ports, clients, ReadPage));
        registrations.push_back(::ClosedLoop(ports, clients, Register, kPhaseSeconds,
                                             kPhaseRequests, 10'000'000 * count));
        const std::string label = std::to_string(count) + (count == 1 ? " process" : " processes");
        PrintThroughput("postgres", ("reads, " + label).c_str(), reads.back());
        PrintThroughput("postgres", ("registrations, " + label).c_str(), registrations.back());
    }
    for (Process& process : processes)
        StopServer(process);
    RunCommand({"bash", cluster, "stop", state});
    RunCommand({"rm", "-rf", dir});

    auto ratio = [](const Throughput& more, const Throughput& one) {
        return one.perSecond > 0 ? more.perSecond / one.perSecond : 0;
    };
    std::printf("\n");
    Goal("sqlite registrations >= 5000/s", sqlite.registrations.perSecond >= 5000,
         Fixed(sqlite.registrations.perSecond, 0) + "/s");
    for (const auto& [label, l] : {std::pair{"sqlite page", sqlite.readLatency},
                                   std::pair{"sqlite registration", sqlite.registerLatency},
                                   std::pair{"postgres page", pg.readLatency},
                                   std::pair{"postgres registration", pg.registerLatency}}) {
        Goal((std::string(label) + " p99 <= 10 ms at 1000 req/s").c_str(), l.p99Ms <= 10 && l.failed == 0,
             Fixed(l.p99Ms, 2) + " ms");
    }
    std::printf("floor      the disk's own flush (8 KiB and fdatasync at 1000/s, after the postgres"
                " registrations): p50 %.2f ms p99 %.2f ms; every registration waits for one\n",
                pg.flushes.p50Ms, pg.flushes.p99Ms);
    Goal("four postgres processes read >= 3x one (no page cache)", ratio(reads[2], reads[0]) >= 3,
         Fixed(ratio(reads[1], reads[0]), 2) + "x with two, " + Fixed(ratio(reads[2], reads[0]), 2) +
             "x with four");
    Goal("four postgres processes register >= 2x one",
         ratio(registrations[2], registrations[0]) >= 2,
         Fixed(ratio(registrations[1], registrations[0]), 2) + "x with two, " +
             Fixed(ratio(registrations[2], registrations[0]), 2) + "x with four");
    // "No worse" within a millisecond: the 64 client threads add their own scheduling noise.
    Goal("sqlite page p99 over 64 conns <= over 32 (+1 ms; medians)",
         sqlite.readsOver64.p99Ms <= sqlite.readsOver32.p99Ms + 1 && sqlite.readsOver64.failed == 0,
         Fixed(sqlite.readsOver32.p99Ms, 2) + " ms at 32, " + Fixed(sqlite.readsOver64.p99Ms, 2) + " ms at 64");

    // The page reads against the bare servers, each read as the other is: as a browser asks
    // (what players get) and the page as it is; the rate, and the server CPU a request.
    auto cpuText = [](const Throughput& page, const Throughput& reference) {
        return "server CPU " + Fixed(page.serverCpuUs, 1) + " us a read, " +
               Fixed(reference.serverCpuUs, 1) + " us the reference's";
    };
    for (const ReadTarget& t : {targets[2], targets[3]}) {
        const char* store = t.label;
        for (const auto& [how, page, bareOf, httplibOf] :
             {std::tuple{"gzip accepted", t.reads.browser, bareReads.browser, httplibReads.browser},
              std::tuple{"identity", t.reads.identity, bareReads.identity, httplibReads.identity}}) {
            const std::string what = std::string(store) + " page reads, " + how;
            Goal(what + " >= half the bare rate", page.perSecond >= bareOf.perSecond / 2,
                 Fixed(ratio(page, bareOf), 2) + " of bare; " + cpuText(page, bareOf));
            Goal(what + " >= the bare cpp-httplib rate", page.perSecond >= httplibOf.perSecond,
                 Fixed(ratio(page, httplibOf), 2) + " of cpp-httplib; " + cpuText(page, httplibOf));
        }
    }
    return 0;
}
