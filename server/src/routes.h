// routes.h -- the table of what the server answers: {method, path, handler}. A handler takes
// our request and the context (store, clock, limits) and returns our response: no library
// type and no SQL in a handler. Unknown paths get 404, known paths with another method 405.
#pragma once

#include "http_server.h"
#include "metrics.h"
#include "page_cache.h"
#include "registration_limits.h"
#include "replay_check.h"
#include "ride_store.h"
#include "score_intake.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

using CalendarClock = std::function<int64_t()>; // ms since 1970

struct RouteContext {
    RideStore& store;
    CalendarClock clock;
    IntakeLimits intake;
    RegistrationLimits registration; // how often a player, how many new players an address
    PageCache& cache;      // the ranking's pages and their JSON
    Metrics& metrics;      // what the handlers count beside the requests
    ReplayLimits replay;   // the press limit; whether unverified rides are refused
};

using RouteHandler = HttpResponse (*)(const HttpRequest&, RouteContext&);

struct Route {
    std::string_view method;
    std::string_view path;
    RouteHandler handler;
    size_t maxBodyBytes = 0; // a body limit of the path's own; 0: the server's, for forms
};

std::span<const Route> RankingRoutes();

HttpResponse Dispatch(std::span<const Route> routes, const HttpRequest& request,
                      RouteContext& context);
