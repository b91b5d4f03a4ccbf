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
    RateRule perAddress{600, 120}; // every request of one client address
    RateRule perToken{6, 3};       // registrations of one player
    int64_t pageCacheMs = 500;     // how old a served ranking page may be
    // The address of a proxy in front: its requests are limited by the client address it
    // names (the last in X-Forwarded-For), not by its own. Empty: no proxy is trusted.
    std::string trustedProxy;
};

// The address a request is limited by.
std::string ClientOf(const HttpRequest& request, const std::string& trustedProxy);

class RankingApp {
public:
    // store and the clock outlive the app.
    RankingApp(RideStore& store, CalendarClock clock, const RankingLimits& limits);

    // Called on any request thread. Every answer is counted in the metrics.
    HttpResponse Serve(const HttpRequest& request);

private:
    HttpResponse Answer(const HttpRequest& request);

    std::string m_trustedProxy;
    RateLimiter m_perAddress;
    RateLimiter m_perToken;
    PageCache m_cache;
    Metrics m_metrics;
    RouteContext m_context;
};
