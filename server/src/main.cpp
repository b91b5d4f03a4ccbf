// The ranking server: config -> store -> routes -> listen. SIGTERM or SIGINT ends it in
// order: no new connections, requests in flight finish (within the stop bound), the rest are
// closed, the database is closed.
#include "http_server.h"
#include "ranking_app.h"
#include "ranking_page.h"
#include "request_log.h"
#include "ride_store_pg.h"
#include "ride_store_sqlite.h"
#include "server_config.h"

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#ifndef MG_VERSION
#error "MG_VERSION is set by the build from the project's version"
#endif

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

// The client is the one the limits count: behind a trusted proxy, "client via proxy".
void LogRequest(const std::string& client, const HttpRequest& request,
                const HttpResponse& response, double ms)
{
    const std::string line = RequestLogLine(request, response, ms, CalendarMs(), client) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr); // one write: lines of threads never mix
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
    const bool removing = config.command == ServerCommand::Remove;
    const StoreResult result =
        removing ? store.Remove(config.token) : store.Bar(config.token, CalendarMs());
    const bool ok = result == StoreResult::Saved || result == StoreResult::Kept ||
                    result == StoreResult::NotFound;
    // A removal that took place says so in its own word.
    const char* said = removing && result == StoreResult::Saved ? "removed" : StoreResultName(result);
    std::printf("%s %s: %s\n", removing ? "remove" : "bar", config.token.c_str(), said);
    return ok ? 0 : 1;
}

// A moderation command acts on a ranking that exists: a mistyped file name must not become a
// new empty database that the command then reports as changed.
bool DatabaseExists(const ServerConfig& config)
{
    struct stat info{};
    return IsPgConnectionString(config.db) || stat(config.db.c_str(), &info) == 0;
}

// Open connections are file descriptors: the soft limit goes up to the hard one, so that
// --max-connections is the limit that holds.
void RaiseFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Blocks SIGTERM and SIGINT in this thread and every thread started after it (the store's
// and the serving threads), so that only Serve's waiting thread takes them.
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
    RaiseFileLimit();

    RankingApp app(store, CalendarMs, config.limits);
    HttpLogger logger;
    if (config.logRequests) {
        logger = [&app](const HttpRequest& r, const HttpResponse& answer, double ms) {
            LogRequest(app.ClientFor(r), r, answer, ms);
        };
    }
    HttpServer server([&app](const HttpRequest& r) { return app.Serve(r); }, logger,
                      app.HttpLimits(config.http));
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
    if (config.command == ServerCommand::Help) {
        std::fputs(ServerUsage().c_str(), stdout);
        return 0;
    }
    if (config.command == ServerCommand::Version) {
        std::printf("mg_ranking_server %s\n", MG_VERSION);
        return 0;
    }
    const bool serving = config.command == ServerCommand::Serve;
    if (!serving && !DatabaseExists(config)) {
        std::fprintf(stderr, "no database at %s (a moderation command needs the server's --db)\n",
                     config.db.c_str());
        return 1;
    }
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
