/*
 * Runs each request through the per-address limit and the route table, and turns the outcome into
 * metrics and log notes. Serve is the outer step: it times Answer and counts whatever comes back,
 * refusals included. Answer asks the address limiter first, so a refused request never reaches a
 * route. The limiters, cache and metrics live in the app and are shared by all its requests
 * through m_context.
 */
#include "ranking_app.h"

#include "handlers.h"

#include <chrono>

namespace {

// The route of requests to paths no route has.
constexpr std::string_view kOtherRoute = "other";

std::vector<std::string_view> RouteNames()
{
    std::vector<std::string_view> names{kOtherRoute};
    for (const Route& route : RankingRoutes())
        names.push_back(route.path);
    return names;
}

std::vector<AddressRange> RangesOf(const std::string& list)
{
    std::vector<AddressRange> ranges;
    if (!list.empty() && !ParseAddressRanges(list, &ranges))
        ranges.clear(); // the command line checked it; a caller's bad list trusts no one
    return ranges;
}

} // namespace

// Members are built in the header's order, not this list's: m_context is declared last, so the
// limiters, cache and metrics it is given already exist.
RankingApp::RankingApp(RideStore& store, CalendarClock clock, const RankingLimits& limits)
    : m_trustedProxies(RangesOf(limits.trustedProxy)),
      m_perAddress(limits.perAddress),
      m_perToken(limits.perToken),
      m_perAddressNewTokens(limits.perAddressNewTokens),
      m_cache(limits.pageCacheMs),
      m_metrics(RouteNames()),
      m_context{store, std::move(clock), limits.intake,
                RegistrationLimits{m_perToken, m_perAddressNewTokens, m_trustedProxies}, m_cache,
                m_metrics, limits.replay}
{
}

HttpServerLimits RankingApp::HttpLimits(HttpServerLimits base) const
{
    // A route whose maxBodyBytes is 0 adds no entry of its own.
    for (const Route& route : RankingRoutes()) {
        if (route.maxBodyBytes > 0)
            base.maxBodyBytesOfPath[std::string(route.path)] = route.maxBodyBytes;
    }
    // The callback holds this, so the app must outlive the limits returned here.
    base.uncappedAddress = [this](const std::string& address) { return IsTrustedProxy(address); };
    return base;
}

bool RankingApp::IsTrustedProxy(const std::string& address) const
{
    return InAnyRange(m_trustedProxies, address);
}

std::string RankingApp::ClientFor(const HttpRequest& request) const
{
    return ClientOf(request, m_trustedProxies);
}

HttpResponse RankingApp::Serve(const HttpRequest& request)
{
    const auto start = std::chrono::steady_clock::now();
    HttpResponse response = Answer(request);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    // A route's own path, so that what clients make up does not become a label.
    std::string_view route = kOtherRoute;
    for (const Route& known : RankingRoutes()) {
        if (known.path == request.path)
            route = known.path;
    }
    // Counted after the answer, so a request refused by the address limit appears under its route
    // too.
    m_metrics.Request(route, response.status, spent.count());
    if (response.status == RefusalOf(PageError::Unavailable).status)
        m_metrics.StoreError();
    return response;
}

HttpResponse RankingApp::Answer(const HttpRequest& request)
{
    int retryAfter = 0;
    if (!m_perAddress.Allow(ClientOf(request, m_trustedProxies), m_context.clock(), &retryAfter))
        return RefusedResponse(PageError::RateLimited, retryAfter);
    TakeStoreError(); // what an earlier request on this thread left
    HttpResponse response = Dispatch(RankingRoutes(), request, m_context);
    if (response.status >= 500) {
        // The database's own words beside the page's reason.
        const std::string why = TakeStoreError();
        // With a note "save" and a store error "locked" the log gets "save: locked"; with neither,
        // the reason of PageError::Unavailable.
        if (!why.empty())
            response.logNote += (response.logNote.empty() ? "" : ": ") + why;
        else if (response.logNote.empty())
            response.logNote = RefusalOf(PageError::Unavailable).reason;
    }
    return response;
}
