// load.h -- load on ranking servers over loopback, for the ranking benches: closed-loop
// throughput, open-loop latency at a fixed offered rate, the requests they send, starting
// and stopping server processes, and the lines the benches print.
#pragma once

#include "server_launch.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kRankingPath = "/cgi-bin/ranking/rdiv.cgi";

using Clock = std::chrono::steady_clock;

// One request; index counts the requests of a phase. True when it got the answer expected.
using Request = std::function<bool(httplib::Client&, size_t index)>;

httplib::Client ClientOf(int port);

// This machine's CPU time that its host gave to others while our threads were ready to run
// (a virtual machine's "steal"), as a share of all its CPU time over a stretch of time: a
// phase measured while the host takes a third of the machine is not comparable with one
// measured while it takes nothing, whatever the load average says.
class StealMeter {
public:
    StealMeter(); // from now
    double Share() const; // 0..1 since it began; 0 where the system does not say
private:
    unsigned long long m_steal = 0, m_total = 0;
};

struct Throughput {
    double perSecond = 0;
    size_t done = 0;
    size_t failed = 0;
    double serverCpuUs = 0; // the servers' CPU (user and system) per request done; 0: not measured
    double steal = 0;       // the host's steal over the phase (StealMeter)
};

// Each thread sends its next request as soon as the last one is answered, spread over the
// ports, for at most `seconds` and `maxRequests`.
Throughput ClosedLoop(const std::vector<int>& ports, int threads, const Request& request,
                      double seconds, size_t maxRequests, size_t firstIndex = 0);

// ClosedLoop on these server processes' ports, with the CPU they spent meanwhile (from
// /proc/PID/stat) per request done: a figure that the clients' share of a loaded machine
// changes far less than the rate.
Throughput ClosedLoopOn(const std::vector<LaunchedServer>& servers, int threads,
                        const Request& request, double seconds, size_t maxRequests,
                        size_t firstIndex = 0);

struct Latency {
    double p50Ms = 0;
    double p99Ms = 0;
    size_t done = 0;
    size_t failed = 0;
    double steal = 0; // the host's steal over the phase (StealMeter)
};

// Request i is due at start + i / rate; its latency runs from when it was due, so a slow
// answer also counts against the requests queued behind it.
Latency FixedRate(int port, const Request& request, double rate, double seconds, int connections,
                  size_t firstIndex = 0);

// GET of a target; true for a 200.
bool Read(httplib::Client& client, const std::string& target);
// GET of a target as a browser asks, accepting gzip; true for a 200 in the encoding expected.
bool ReadGzip(httplib::Client& client, const std::string& target, bool expectGzip);

// Registration of a player of its own (token tick), with a ride of ms; true for the 303 to
// the page that holds the row.
bool RegisterRide(httplib::Client& client, uint32_t tick, uint32_t ms);

// A server process; its port is 0 when it did not start.
LaunchedServer StartServer(const std::vector<std::string>& args);
void StopServer(LaunchedServer& server);

// A command run to its end through the shell, each argument quoted; its exit status.
int RunCommand(const std::vector<std::string>& args);

// A throwaway PostgreSQL cluster started by the tests' cluster script with the deployment's
// settings as they are (every commit on disk before it is answered), its state kept in the
// file state; the cluster's connection string, or "" (said on stderr) when it did not start.
// Stopped by the script's "stop" with the same state file.
std::string StartPgCluster(const std::string& script, const std::string& state);
// The folder that cluster keeps its files in.
std::string PgClusterFolder(const std::string& state);

// The disk's own flush in a folder: 8 KiB written into a file already allocated and made
// durable (fdatasync), as a commit's log write is, at a fixed rate from one thread, the
// latency counted from when each was due (as FixedRate). The floor under a durable commit:
// every registration waits for at least one such flush.
Latency DiskFlushes(const std::string& folder, double rate, double seconds);

void PrintThroughput(const char* what, const char* measure, const Throughput& t);
void PrintLatency(const char* what, const char* measure, const Latency& l, double rate);
void Goal(const std::string& what, bool met, const std::string& figures);
std::string Fixed(double value, int decimals);
