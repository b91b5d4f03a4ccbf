/*
 * Finds the handler for a request by walking a fixed table of method, path and function in order;
 * the first row matching both answers. Dispatch takes the rows as a span and passes the context on
 * as it got it, so it keeps no state between requests.
 */
#include "routes.h"

#include "handlers.h"
#include "ranking_page.h"
#include "replay_handlers.h"

namespace {

constexpr Route kRoutes[] = {
    {"GET", kRankingPath, ShowRankingOrSentRide},
    {"POST", kRankingPath, RegisterRide},
    {"GET", "/", ShowRankingOrSentRide},
    {"GET", kApiPath, RankingApi},
    {"GET", kHealthPath, Health},
    {"GET", kMetricsPath, MetricsText},
    {"POST", kReplayPath, ReceiveReplay, kMaxReplayBytes}, // the file, not a form
    {"GET", kReplayApiPath, DownloadReplay},
};

} // namespace

std::span<const Route> RankingRoutes()
{
    return kRoutes;
}

HttpResponse Dispatch(std::span<const Route> routes, const HttpRequest& request,
                      RouteContext& context)
{
    bool pathKnown = false;
    // HEAD is answered as GET; the HTTP layer leaves out the body.
    const std::string_view method =
        request.method == "HEAD" ? std::string_view("GET") : std::string_view(request.method);
    for (const Route& route : routes) {
        if (route.path != request.path)
            continue;
        // The search goes on after a method mismatch, as kRankingPath has a GET row and a POST
        // row.
        pathKnown = true;
        if (route.method == method)
            return route.handler(request, context);
    }
    return RefusedResponse(pathKnown ? PageError::MethodNotAllowed : PageError::NotFound);
}
