// Load on the ranking server over loopback, for SQLite and for PostgreSQL, beside the bare
// HTTP layer (the limit) and a bare cpp-httplib server (the reference the layer replaced):
// registrations per second, page reads per second, p50/p99 latency at a fixed offered rate
// (also spread over 32 and over 64 connections), and page reads and registrations from 1, 2
// and 4 server processes on one PostgreSQL. Every phase is bounded in requests and in
// seconds. The growth with the number of players is bench_ranking_growth's.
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
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kClientThreads = 8;
constexpr double kPhaseSeconds = 3.0;
constexpr size_t kPhaseRequests = 60'000;
constexpr double kOfferedRate = 1000; // requests per second for the latency phases
constexpr double kLatencySeconds = 2.0;
constexpr int kLatencyConnections = 8;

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

// Registration i: a player of its own (token i) with a ride of its own.
bool Register(httplib::Client& client, size_t i)
{
    return RegisterRide(client, static_cast<uint32_t>(i), 5'000 + static_cast<uint32_t>(i % 100'000));
}

void PrintLatency(const char* what, const char* measure, const Latency& l)
{
    ::PrintLatency(what, measure, l, kOfferedRate);
}

struct DbFigures {
    Throughput registrations;
    Throughput reads;
    Latency readLatency;
    Latency registerLatency;
    Latency readsOver32; // the same offered rate spread over 32 connections
    Latency readsOver64; // and over 64
};

DbFigures MeasureDb(const char* label, const std::string& server, const std::string& db)
{
    Process p = StartServer({server, "--quiet", "--listen", "127.0.0.1:0", "--db", db,
                             "--address-limit", "0", "--token-limit", "0",
                             "--new-player-limit", "0"});
    DbFigures f;
    if (p.port == 0)
        return f;
    f.registrations = ClosedLoop({p.port}, kClientThreads, Register);
    PrintThroughput(label, "registrations", f.registrations);
    f.reads = ClosedLoop({p.port}, kClientThreads, ReadPage);
    PrintThroughput(label, "page reads", f.reads);
    f.readLatency = FixedRate(p.port, ReadPage);
    PrintLatency(label, "page reads", f.readLatency);
    f.registerLatency = FixedRate(p.port, Register, 1'000'000);
    PrintLatency(label, "registrations", f.registerLatency);
    f.readsOver32 = FixedRate(p.port, ReadPage, 0, 32);
    PrintLatency(label, "page reads, 32 conns", f.readsOver32);
    f.readsOver64 = FixedRate(p.port, ReadPage, 0, 64);
    PrintLatency(label, "page reads, 64 conns", f.readsOver64);
    StopServer(p);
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
    const Throughput bareReads = ClosedLoop({b.port}, kClientThreads, ReadPage);
    PrintThroughput("bare", "reads", bareReads);
    const Latency bareLatency = FixedRate(b.port, ReadPage);
    PrintLatency("bare", "reads", bareLatency);
    StopServer(b);
    Process h = StartServer({bareHttplib});
    const Throughput httplibReads = ClosedLoop({h.port}, kClientThreads, ReadPage);
    PrintThroughput("httplib", "reads (reference)", httplibReads);
    StopServer(h);

    const DbFigures sqlite = MeasureDb("sqlite", server, dir + "/ranking.sqlite3");

    const std::string state = dir + "/pg.state";
    if (RunCommand({"bash", cluster, "start", state}) != 0) {
        std::fprintf(stderr, "no PostgreSQL cluster\n");
        return 1;
    }
    std::string conninfo;
    std::getline(std::ifstream(state), conninfo);
    const DbFigures pg = MeasureDb("postgres", server, conninfo);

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
    Goal("sqlite page reads >= half the bare rate", sqlite.reads.perSecond >= bareReads.perSecond / 2,
         Fixed(sqlite.reads.perSecond / bareReads.perSecond, 2) + " of bare");
    Goal("postgres page reads >= half the bare rate", pg.reads.perSecond >= bareReads.perSecond / 2,
         Fixed(pg.reads.perSecond / bareReads.perSecond, 2) + " of bare");
    Goal("sqlite page reads >= the bare cpp-httplib rate",
         sqlite.reads.perSecond >= httplibReads.perSecond,
         Fixed(sqlite.reads.perSecond / httplibReads.perSecond, 2) + " of cpp-httplib");
    // "No worse" within a millisecond: the 64 client threads add their own scheduling noise.
    Goal("sqlite page p99 over 64 conns <= over 32 (+1 ms)",
         sqlite.readsOver64.p99Ms <= sqlite.readsOver32.p99Ms + 1 && sqlite.readsOver64.failed == 0,
         Fixed(sqlite.readsOver32.p99Ms, 2) + " ms at 32, " + Fixed(sqlite.readsOver64.p99Ms, 2) + " ms at 64");
    Goal("sqlite registrations >= 5000/s", sqlite.registrations.perSecond >= 5000,
         Fixed(sqlite.registrations.perSecond, 0) + "/s");
    for (const auto& [label, l] : {std::pair{"sqlite page", sqlite.readLatency},
                                   std::pair{"sqlite registration", sqlite.registerLatency},
                                   std::pair{"postgres page", pg.readLatency},
                                   std::pair{"postgres registration", pg.registerLatency}}) {
        Goal((std::string(label) + " p99 <= 10 ms at 1000 req/s").c_str(), l.p99Ms <= 10 && l.failed == 0,
             Fixed(l.p99Ms, 2) + " ms");
    }
    Goal("four postgres processes read >= 3x one (no page cache)", ratio(reads[2], reads[0]) >= 3,
         Fixed(ratio(reads[1], reads[0]), 2) + "x with two, " + Fixed(ratio(reads[2], reads[0]), 2) +
             "x with four");
    Goal("four postgres processes register >= 2x one",
         ratio(registrations[2], registrations[0]) >= 2,
         Fixed(ratio(registrations[1], registrations[0]), 2) + "x with two, " +
             Fixed(ratio(registrations[2], registrations[0]), 2) + "x with four");
    return 0;
}
