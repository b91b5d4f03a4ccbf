// ranking_app.h -- the server's request path, without the network: the per-address limit,
// then the routes. main.cpp and the tests put it behind an HttpServer.
#pragma once

#include "http_server.h"
#include "rate_limit.h"
#include "ride_store.h"
#include "routes.h"
#include "score_intake.h"

struct RankingLimits {
    IntakeLimits intake;
    ReplayLimits replay;
    RateRule perAddress{600, 120}; // every request of one client address
    RateRule perToken{6, 3};       // registrations of one player
    RateRule perAddressNewTokens{20.0 / 60, 10}; // new players from one address: 20 an hour
    int64_t pageCacheMs = 500;     // how old a served ranking page may be
    // The proxies in front, as addresses and CIDR ranges, comma-separated (checked by the
    // command line): their requests are limited by the client address they name (the last in
    // X-Forwarded-For), not by their own. Empty: no proxy is trusted.
    std::string trustedProxy;
};

class RankingApp {
public:
    // store and the clock outlive the app.
    RankingApp(RideStore& store, CalendarClock clock, const RankingLimits& limits);

    // Called on any request thread. Every answer is counted in the metrics; a 5xx carries
    // the database's own error for the log.
    HttpResponse Serve(const HttpRequest& request);

    // The HTTP layer's limits for this app: base, with the routes' own body limits, and the
    // trusted proxies not held to the per-address connection cap.
    HttpServerLimits HttpLimits(HttpServerLimits base) const;

    // Whether a peer is one of the trusted proxies (not held to the per-address connection
    // cap: it speaks for many clients).
    bool IsTrustedProxy(const std::string& address) const;

    // The address a request counts for (registration_limits.h), for the log.
    std::string ClientFor(const HttpRequest& request) const;

private:
    HttpResponse Answer(const HttpRequest& request);

    std::vector<AddressRange> m_trustedProxies;
    RateLimiter m_perAddress;
    RateLimiter m_perToken;
    RateLimiter m_perAddressNewTokens;
    PageCache m_cache;
    Metrics m_metrics;
    RouteContext m_context;
};
