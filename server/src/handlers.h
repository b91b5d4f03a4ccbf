// handlers.h -- what each route does (routes.cpp lists them). Every handler takes our
// request and the route context and returns our response; a refusal's status and words come
// from refusals.h.
//   ShowRankingOrSentRide  GET  rdiv.cgi          a page of the ranking, a search or a player
//                               rdiv.cgi?Z<hex>   the sent ride, its place, the name form
//   RegisterRide           POST rdiv.cgi  Z, name stores the ride, then sends the browser to
//                                                 the page that holds its row (303)
//   RankingApi             GET  /api/ranking      the same views as JSON
//   Health                 GET  /healthz          200 when the database takes a write, else 503
//   MetricsText            GET  /metrics          the counters in the Prometheus text format
#pragma once

#include "refusals.h"
#include "routes.h"

HttpResponse ShowRankingOrSentRide(const HttpRequest& request, RouteContext& context);
HttpResponse RegisterRide(const HttpRequest& request, RouteContext& context);
HttpResponse RankingApi(const HttpRequest& request, RouteContext& context);
HttpResponse Health(const HttpRequest& request, RouteContext& context);
HttpResponse MetricsText(const HttpRequest& request, RouteContext& context);

// The refusal page of an error; retryAfterSeconds for RateLimited.
HttpResponse RefusedResponse(PageError error, int retryAfterSeconds = 0);
