#include "ranking_app.h"

#include "handlers.h"

#include <chrono>

std::string ClientOf(const HttpRequest& request, const std::string& trustedProxy)
{
    if (trustedProxy.empty() || request.clientAddress != trustedProxy || request.forwardedFor.empty())
        return request.clientAddress;
    // Earlier entries are whatever the client wrote; the last is what the proxy saw.
    const size_t comma = request.forwardedFor.rfind(',');
    std::string last = request.forwardedFor.substr(comma == std::string::npos ? 0 : comma + 1);
    const size_t start = last.find_first_not_of(' ');
    const size_t end = last.find_last_not_of(' ');
    return start == std::string::npos ? request.clientAddress : last.substr(start, end - start + 1);
}

RankingApp::RankingApp(RideStore& store, CalendarClock clock, const RankingLimits& limits)
    : m_trustedProxy(limits.trustedProxy),
      m_perAddress(limits.perAddress),
      m_perToken(limits.perToken),
      m_cache(limits.pageCacheMs),
      m_context{store, std::move(clock), limits.intake, m_perToken, m_cache, m_metrics}
{
}

HttpResponse RankingApp::Serve(const HttpRequest& request)
{
    const auto start = std::chrono::steady_clock::now();
    HttpResponse response = Answer(request);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // A route's own path, so that what clients make up does not become a label.
    std::string_view route = "other";
    for (const Route& known : RankingRoutes()) {
        if (known.path == request.path)
            route = known.path;
    }
    m_metrics.Request(route, response.status, spent.count());
    if (response.status == RefusalOf(PageError::Unavailable).status)
        m_metrics.StoreError();
    return response;
}

HttpResponse RankingApp::Answer(const HttpRequest& request)
{
    int retryAfter = 0;
    if (!m_perAddress.Allow(ClientOf(request, m_trustedProxy), m_context.clock(), &retryAfter))
        return RefusedResponse(PageError::RateLimited, retryAfter);
    return Dispatch(RankingRoutes(), request, m_context);
}
