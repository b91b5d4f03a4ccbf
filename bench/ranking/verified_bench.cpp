// Verified registrations against unverified ones on one SQLite store over loopback: each
// verified registration sends a 60 s ride's replay to the replay path (the server plays it
// back) and then registers the ride with its receipt, as the game and the browser do; an
// unverified one registers the score alone. Closed-loop registrations per second of both (and
// of the replay uploads alone), and the p50/p99 of a verified registration (both requests) at
// 500 a second. Bounded in requests and seconds.
//   bench_ranking_verified SERVER
#include "load.h"

#include "records/core/mg_info_record.h"
#include "records/core/score_message.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kClientThreads = 8;
constexpr double kPhaseSeconds = 3.0;
constexpr size_t kPhaseRequests = 20'000;
constexpr double kOfferedRate = 500;
constexpr double kLatencySeconds = 4.0;
constexpr int kLatencyConnections = 8;
constexpr uint32_t kRideMs = 60'000;
constexpr uint32_t kVerifiedTicks = 1'000'000; // the verified players' tokens start here

struct SentRide {
    std::string message; // the sealed score
    std::string replay;  // its replay file
};

// One 60 s ride of the harness, sent by many players: the same inputs under each token.
std::vector<SentRide> Rides(size_t count)
{
    replaytest::BotPlan plan;
    plan.rideMs = kRideMs;
    plan.minPressGap = 4;
    Replay ride = replaytest::BotRide(plan);
    char text[16];
    std::snprintf(text, sizeof text, "%7.3f", ride.finalMs * 0.001);
    std::vector<SentRide> rides;
    for (size_t i = 0; i < count; ++i) {
        const InstallToken token{kVerifiedTicks + static_cast<uint32_t>(i), 1'700'000'000};
        const auto bytes = TokenToBytes(token);
        std::copy(bytes.begin(), bytes.end(), ride.token.begin());
        const std::vector<uint8_t> file = WriteReplay(ride);
        rides.push_back({PackScoreMessage(kProductCode, text, ride.finalMs, token),
                         std::string(file.begin(), file.end())});
    }
    std::printf("a 60 s ride: %u ms, %zu presses' entries, a replay of %zu bytes\n", ride.finalMs,
                ride.events.size(), rides.front().replay.size());
    return rides;
}

bool RegisterVerified(httplib::Client& client, const SentRide& ride)
{
    const httplib::Result receipt = client.Post("/cgi-bin/ranking/replay?Z" + ride.message,
                                                ride.replay, "application/octet-stream");
    if (!receipt || receipt->status != 200 || receipt->body.size() < 16)
        return false;
    const httplib::Result registered = client.Post(
        kRankingPath, httplib::Params{{"Z", ride.message},
                                      {"receipt", receipt->body.substr(0, 16)},
                                      {"name", "verified"}});
    return registered && registered->status == 303;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_ranking_verified SERVER\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    char folder[] = "/tmp/mg-verified-bench.XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    const std::string db = std::string(folder) + "/ranking.sqlite3";
    const std::vector<SentRide> rides = Rides(kPhaseRequests + static_cast<size_t>(kOfferedRate * kLatencySeconds) + 100);

    LaunchedServer server = StartServer({argv[1], "--quiet", "--listen", "127.0.0.1:0", "--db", db,
                                         "--address-limit", "0", "--token-limit", "0",
                                         "--new-player-limit", "0", "--require-replay"});
    if (server.port == 0)
        return 1;
    // Unverified rides are refused by a strict server: they go to a second one on the same file.
    LaunchedServer open = StartServer({argv[1], "--quiet", "--listen", "127.0.0.1:0", "--db", db,
                                       "--address-limit", "0", "--token-limit", "0",
                                       "--new-player-limit", "0"});
    if (open.port == 0)
        return 1;

    const Throughput unverified = ClosedLoop(
        {open.port}, kClientThreads,
        [](httplib::Client& client, size_t i) {
            return RegisterRide(client, static_cast<uint32_t>(i), kRideMs + static_cast<uint32_t>(i % 1000));
        },
        kPhaseSeconds, kPhaseRequests);
    PrintThroughput("sqlite", "unverified registrations", unverified);
    const Throughput uploads = ClosedLoop(
        {server.port}, kClientThreads,
        [&](httplib::Client& client, size_t i) {
            const httplib::Result r = client.Post("/cgi-bin/ranking/replay?Z" + rides[i].message,
                                                  rides[i].replay, "application/octet-stream");
            return r && r->status == 200;
        },
        kPhaseSeconds, kPhaseRequests);
    PrintThroughput("sqlite", "uploads alone", uploads);
    const Throughput verified = ClosedLoop(
        {server.port}, kClientThreads,
        [&](httplib::Client& client, size_t i) { return RegisterVerified(client, rides[i]); },
        kPhaseSeconds, kPhaseRequests);
    PrintThroughput("sqlite", "verified registrations", verified);
    const Latency latency = FixedRate(
        server.port, [&](httplib::Client& client, size_t i) { return RegisterVerified(client, rides[i]); },
        kOfferedRate, kLatencySeconds, kLatencyConnections, verified.done + verified.failed);
    PrintLatency("sqlite", "verified registrations", latency, kOfferedRate);

    StopServer(open);
    StopServer(server);
    std::filesystem::remove_all(folder);

    const double share = unverified.perSecond > 0 ? verified.perSecond / unverified.perSecond : 0;
    Goal("verified registrations/s >= half the unverified ones", share >= 0.5 && verified.failed == 0,
         Fixed(verified.perSecond, 0) + " against " + Fixed(unverified.perSecond, 0) + " (" +
             Fixed(100 * share, 0) + "%)");
    Goal("verified registration p99 <= 10 ms at 500/s", latency.p99Ms <= 10 && latency.failed == 0,
         Fixed(latency.p99Ms, 2) + " ms (p50 " + Fixed(latency.p50Ms, 2) + " ms)");
    return 0;
}
