#include "ranking_app.h"

#include "handlers.h"

RankingApp::RankingApp(RideStore& store, CalendarClock clock, const RankingLimits& limits)
    : m_perAddress(limits.perAddress),
      m_perToken(limits.perToken),
      m_cache(limits.pageCacheMs),
      m_context{store, std::move(clock), limits.intake, m_perToken, m_cache}
{
}

HttpResponse RankingApp::Serve(const HttpRequest& request)
{
    int retryAfter = 0;
    if (!m_perAddress.Allow(request.clientAddress, m_context.clock(), &retryAfter))
        return RateLimitedResponse(retryAfter);
    return Dispatch(RankingRoutes(), request, m_context);
}
