// The ranking server: config -> store -> routes -> listen. SIGTERM or SIGINT ends it in
// order: no new connections, requests in flight finish, the database is closed.
#include "http_server.h"
#include "ranking_app.h"
#include "ranking_page.h"
#include "ride_store_pg.h"
#include "ride_store_sqlite.h"
#include "server_config.h"

#include <pthread.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

namespace {

int64_t CalendarMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::unique_ptr<RideStore> OpenStore(const ServerConfig& config, std::string* error)
{
    if (IsPgConnectionString(config.db))
        return OpenPgStore(config.db, config.dbConnections, error);
    return OpenSqliteStore(config.db, config.dbConnections, error);
}

// The client is the one the limits count: behind the trusted proxy, "client via proxy".
void LogRequest(const std::string& trustedProxy, const HttpRequest& request,
                const HttpResponse& response, double ms)
{
    const std::string client = ClientOf(request, trustedProxy);
    const std::string from =
        client == request.clientAddress ? client : client + " via " + request.clientAddress;
    // The query is not logged whole: it is long, and only its size helps when reading a log.
    std::fprintf(stderr, "%s %s %s%s %d %zu %.2fms\n", from.c_str(),
                 request.method.c_str(), request.path.c_str(),
                 request.query.empty() ? "" : ("?[" + std::to_string(request.query.size()) + "]").c_str(),
                 response.status, response.body.size(), ms);
}

int Moderate(const ServerConfig& config, RideStore& store)
{
    if (config.command == ServerCommand::List) {
        const auto top = store.Top(100);
        if (!top) {
            std::fprintf(stderr, "the database did not answer\n");
            return 1;
        }
        for (const RankedRide& row : *top)
            std::printf("%4lld  %s  %7u ms  %s\n", static_cast<long long>(row.place),
                        row.ride.token.c_str(), row.ride.timeMs, row.ride.name.c_str());
        return 0;
    }
    const StoreResult result = config.command == ServerCommand::Remove
                                   ? store.Remove(config.token)
                                   : store.Bar(config.token, CalendarMs());
    const bool ok = result == StoreResult::Saved || result == StoreResult::Kept ||
                    result == StoreResult::NotFound;
    const char* what = config.command == ServerCommand::Remove ? "remove" : "bar";
    std::printf("%s %s: %s\n", what, config.token.c_str(), StoreResultName(result));
    return ok ? 0 : 1;
}

// Blocks SIGTERM and SIGINT in this thread and every thread started after it (the store's
// and the request threads), so that only Serve's waiting thread takes them.
sigset_t BlockEndSignals()
{
    sigset_t endSignals;
    sigemptyset(&endSignals);
    sigaddset(&endSignals, SIGTERM);
    sigaddset(&endSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &endSignals, nullptr);
    return endSignals;
}

int Serve(const ServerConfig& config, RideStore& store, const sigset_t& endSignals)
{
    signal(SIGPIPE, SIG_IGN);

    RankingApp app(store, CalendarMs, config.limits);
    HttpLogger logger;
    if (config.logRequests) {
        logger = [&config](const HttpRequest& r, const HttpResponse& answer, double ms) {
            LogRequest(config.limits.trustedProxy, r, answer, ms);
        };
    }
    HttpServer server([&app](const HttpRequest& r) { return app.Serve(r); }, logger, config.http);
    std::string why;
    if (!server.Bind(config.listenHost, config.listenPort, &why)) {
        std::fprintf(stderr, "cannot listen on %s:%d: %s\n", config.listenHost.c_str(),
                     config.listenPort, why.c_str());
        return 1;
    }
    // The first line of output names the address: a caller that asked for port 0 reads it.
    std::printf("listening on http://%s:%d%s\n", config.listenHost.c_str(), server.Port(),
                kRankingPath);
    std::fflush(stdout);

    std::thread waiter([&] {
        int signal = 0;
        sigwait(&endSignals, &signal);
        server.Stop();
    });
    const bool served = server.Run();
    // Run also ends without a signal when serving fails; wake the waiter then.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    std::fprintf(stderr, "stopped\n");
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    ServerConfig config;
    std::string error;
    if (!ParseServerArgs(argc, argv, &config, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    const bool serving = config.command == ServerCommand::Serve;
    sigset_t endSignals;
    if (serving)
        endSignals = BlockEndSignals(); // before the store starts a thread
    std::unique_ptr<RideStore> store = OpenStore(config, &error);
    if (!store) {
        std::fprintf(stderr, "cannot open the database: %s\n", error.c_str());
        return 1;
    }
    if (!serving)
        return Moderate(config, *store);
    return Serve(config, *store, endSignals);
}
