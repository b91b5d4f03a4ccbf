// handlers.h -- what each route does (routes.cpp lists them).
//   ShowRanking    GET  rdiv.cgi              the top 100
//   ShowSentRide   GET  rdiv.cgi?Z<hex>       the sent ride, its place, the name form
//   RegisterRide   POST rdiv.cgi  Z, name     stores the ride, answers with the ranking
//   RankingApi     GET  /api/ranking          the top 100 as JSON
//   Health         GET  /healthz              200 when the database answers, else 503
#pragma once

#include "routes.h"

HttpResponse ShowRankingOrSentRide(const HttpRequest& request, RouteContext& context);
HttpResponse RegisterRide(const HttpRequest& request, RouteContext& context);
HttpResponse RankingApi(const HttpRequest& request, RouteContext& context);
HttpResponse Health(const HttpRequest& request, RouteContext& context);

// The error answers that more than one place gives.
HttpResponse NotFoundResponse();
HttpResponse MethodNotAllowedResponse();
HttpResponse RateLimitedResponse(int retryAfterSeconds);
