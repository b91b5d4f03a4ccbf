// Load on the ranking server over loopback, for SQLite and for PostgreSQL, beside the bare
// HTTP layer (the limit) and a bare cpp-httplib server (the reference the layer replaced):
// registrations per second, page reads per second, p50/p99 latency at a fixed offered rate
// (also spread over 32 and over 64 connections), and page reads from two server processes on
// one PostgreSQL against one. Every phase is bounded in requests and in seconds.
//   bench_ranking SERVER BARE_SERVER BARE_HTTPLIB_SERVER PG_CLUSTER_SCRIPT
//
// [SECTION] processes   starting and stopping the servers and the cluster
// [SECTION] load        closed-loop throughput, open-loop latency at a fixed rate
// [SECTION] phases
#include "records/core/score_message.h"
#include "server_launch.h"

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

using Clock = std::chrono::steady_clock;
constexpr const char* kPath = "/cgi-bin/ranking/rdiv.cgi";
constexpr int kClientThreads = 8;
constexpr double kPhaseSeconds = 3.0;
constexpr size_t kPhaseRequests = 60'000;
constexpr double kOfferedRate = 1000; // requests per second for the latency phases
constexpr double kLatencySeconds = 2.0;
constexpr int kLatencyConnections = 8;

// [SECTION] processes ----------------------------------------------------------------------

using Process = LaunchedServer;

Process Start(const std::vector<std::string>& args)
{
    const Process process = LaunchServer(args);
    if (process.port == 0)
        std::fprintf(stderr, "%s did not start\n", args[0].c_str());
    return process;
}

void Stop(Process& process)
{
    EndServer(process, SIGTERM);
}

int Run(const std::vector<std::string>& args)
{
    std::string command;
    for (const std::string& a : args)
        command += "'" + a + "' ";
    return std::system(command.c_str());
}

// [SECTION] load ---------------------------------------------------------------------------

using Request = std::function<bool(httplib::Client&, size_t index)>;

httplib::Client ClientOf(int port)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_read_timeout(10);
    return client;
}

struct Throughput {
    double perSecond = 0;
    size_t done = 0;
    size_t failed = 0;
};

// Each thread sends its next request as soon as the last one is answered.
Throughput ClosedLoop(const std::vector<int>& ports, int threads, const Request& request,
                      size_t firstIndex = 0)
{
    std::atomic<size_t> next{firstIndex};
    std::atomic<size_t> done{0}, failed{0};
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double>(kPhaseSeconds);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            httplib::Client client = ClientOf(ports[t % ports.size()]);
            while (Clock::now() < end) {
                const size_t i = next++;
                if (i >= firstIndex + kPhaseRequests)
                    break;
                (request(client, i) ? done : failed)++;
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    const std::chrono::duration<double> spent = Clock::now() - start;
    return {done / spent.count(), done, failed};
}

struct Latency {
    double p50Ms = 0;
    double p99Ms = 0;
    size_t done = 0;
    size_t failed = 0;
};

// Request i is due at start + i / rate; its latency runs from when it was due, so a slow
// answer also counts against the requests queued behind it.
Latency FixedRate(int port, const Request& request, size_t firstIndex = 0,
                  int connections = kLatencyConnections)
{
    const size_t count = static_cast<size_t>(kOfferedRate * kLatencySeconds);
    std::vector<double> latencies(count, -1);
    const auto start = Clock::now() + std::chrono::milliseconds(50);
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < connections; ++t) {
        pool.emplace_back([&] {
            httplib::Client client = ClientOf(port);
            for (size_t i = next++; i < count; i = next++) {
                const auto due = start + std::chrono::duration<double>(i / kOfferedRate);
                std::this_thread::sleep_until(due);
                if (request(client, firstIndex + i))
                    latencies[i] = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            }
        });
    }
    for (std::thread& thread : pool)
        thread.join();
    Latency result;
    std::vector<double> ok;
    for (double l : latencies)
        (l >= 0 ? ok.push_back(l) : void(++result.failed));
    std::sort(ok.begin(), ok.end());
    result.done = ok.size();
    if (!ok.empty()) {
        result.p50Ms = ok[ok.size() / 2];
        result.p99Ms = ok[std::min(ok.size() - 1, ok.size() * 99 / 100)];
    }
    return result;
}

// [SECTION] phases -------------------------------------------------------------------------

bool ReadPage(httplib::Client& client, size_t)
{
    const httplib::Result result = client.Get(kPath);
    return result && result->status == 200;
}

// Registration i: a player of its own (token i) with a ride of its own.
bool Register(httplib::Client& client, size_t i)
{
    const uint32_t ms = 5'000 + static_cast<uint32_t>(i % 100'000);
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ms * 0.001);
    const std::string message = PackScoreMessage(
        "MX100", text, ms, InstallToken{static_cast<uint32_t>(i), 1'700'000'000});
    const httplib::Result result =
        client.Post(kPath, httplib::Params{{"Z", message}, {"name", "rider" + std::to_string(i)}});
    return result && result->status == 200;
}

void PrintThroughput(const char* what, const char* measure, const Throughput& t)
{
    std::printf("%-10s %-22s %10.0f /s   (%zu done, %zu failed)\n", what, measure, t.perSecond,
                t.done, t.failed);
}

void PrintLatency(const char* what, const char* measure, const Latency& l)
{
    std::printf("%-10s %-22s p50 %6.2f ms  p99 %6.2f ms at %.0f req/s   (%zu done, %zu failed)\n",
                what, measure, l.p50Ms, l.p99Ms, kOfferedRate, l.done, l.failed);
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
    Process p = Start({server, "--quiet", "--listen", "127.0.0.1:0", "--db", db,
                       "--address-limit", "0", "--token-limit", "0"});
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
    Stop(p);
    return f;
}

void Goal(const char* what, bool met, const std::string& figures)
{
    std::printf("goal %-52s %s  (%s)\n", what, met ? "met   " : "MISSED", figures.c_str());
}

std::string Fixed(double value, int decimals)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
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

    Process b = Start({bare});
    const Throughput bareReads = ClosedLoop({b.port}, kClientThreads, ReadPage);
    PrintThroughput("bare", "reads", bareReads);
    const Latency bareLatency = FixedRate(b.port, ReadPage);
    PrintLatency("bare", "reads", bareLatency);
    Stop(b);
    Process h = Start({bareHttplib});
    const Throughput httplibReads = ClosedLoop({h.port}, kClientThreads, ReadPage);
    PrintThroughput("httplib", "reads (reference)", httplibReads);
    Stop(h);

    const DbFigures sqlite = MeasureDb("sqlite", server, dir + "/ranking.sqlite3");

    const std::string state = dir + "/pg.state";
    if (Run({"bash", cluster, "start", state}) != 0) {
        std::fprintf(stderr, "no PostgreSQL cluster\n");
        return 1;
    }
    std::string conninfo;
    std::getline(std::ifstream(state), conninfo);
    const DbFigures pg = MeasureDb("postgres", server, conninfo);

    // Scale-out: the same reads over one process, then over two, each with 4 threads and
    // database connections of its own, on the one database; no page cache, so every read
    // asks the database.
    const std::vector<std::string> fixed = {server, "--quiet", "--listen", "127.0.0.1:0",
                                            "--db", conninfo, "--threads", "4",
                                            "--db-connections", "4", "--page-cache-ms", "0",
                                            "--address-limit", "0"};
    Process one = Start(fixed);
    const Throughput single = ClosedLoop({one.port}, 2 * kClientThreads, ReadPage);
    PrintThroughput("postgres", "reads, one process", single);
    Process two = Start(fixed);
    const Throughput pair = ClosedLoop({one.port, two.port}, 2 * kClientThreads, ReadPage);
    PrintThroughput("postgres", "reads, two processes", pair);
    Stop(two);
    Stop(one);
    Run({"bash", cluster, "stop", state});
    Run({"rm", "-rf", dir});

    const double scale = single.perSecond > 0 ? pair.perSecond / single.perSecond : 0;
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
    Goal("two postgres processes read >= 1.6x one", scale >= 1.6, Fixed(scale, 2) + "x");
    return 0;
}
