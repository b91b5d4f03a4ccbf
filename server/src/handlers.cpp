#include "handlers.h"

#include "ranking_json.h"
#include "ranking_page.h"

#include <string>

namespace {

HttpResponse Html(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return response;
}

HttpResponse Unavailable()
{
    return Html(503, ErrorPageHtml(PageError::Unavailable));
}

HttpResponse IntakeRefused(IntakeError error)
{
    return Html(400, IntakeErrorPageHtml(error));
}

std::string FormValue(const HttpRequest& request, const std::string& key)
{
    const auto it = request.form.find(key);
    return it == request.form.end() ? std::string() : it->second;
}

// The confirmation page for a checked ride, with the name form (and a name error, if any).
HttpResponse Confirm(RouteContext& context, const ScoreIntake& intake, std::string sealed,
                     std::string name, IntakeError nameError)
{
    const std::optional<int64_t> place = context.store.PlaceFor(intake.ride.timeMs, intake.ride.token);
    const std::optional<RankedRide> best = context.store.Find(intake.ride.token);
    if (!place || !best)
        return Unavailable();
    ConfirmView view;
    view.sealed = std::move(sealed);
    view.ride = intake.ride;
    view.place = *place;
    view.best = *best;
    view.name = std::move(name);
    view.nameError = nameError;
    return Html(nameError == IntakeError::None ? 200 : 400, ConfirmPageHtml(view));
}

std::optional<std::string> RankingPage(RouteContext& context, std::optional<RankedRide> own,
                                       RankingNotice notice)
{
    std::optional<std::vector<RankedRide>> top = context.store.Top(kTopCount);
    if (!top)
        return std::nullopt;
    RankingView view;
    view.top = std::move(*top);
    view.own = std::move(own);
    view.notice = notice;
    return RankingPageHtml(view);
}

HttpResponse Json(int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    response.contentType = "application/json; charset=utf-8";
    response.body = std::move(body);
    return response;
}

} // namespace

HttpResponse NotFoundResponse()
{
    return Html(404, ErrorPageHtml(PageError::NotFound));
}

HttpResponse MethodNotAllowedResponse()
{
    return Html(405, ErrorPageHtml(PageError::MethodNotAllowed));
}

HttpResponse RateLimitedResponse(int retryAfterSeconds)
{
    HttpResponse response = Html(429, ErrorPageHtml(PageError::RateLimited));
    response.retryAfterSeconds = retryAfterSeconds;
    return response;
}

HttpResponse ShowRankingOrSentRide(const HttpRequest& request, RouteContext& context)
{
    const std::optional<std::string_view> sealed = MessageOfQuery(request.query);
    if (!sealed) {
        std::optional<std::string> page = context.cache.Get("ranking", context.clock(), [&] {
            return RankingPage(context, std::nullopt, RankingNotice::None);
        });
        return page ? Html(200, std::move(*page)) : Unavailable();
    }
    const ScoreIntake intake = ReadScoreMessage(*sealed, context.intake, context.clock());
    if (intake.error != IntakeError::None)
        return IntakeRefused(intake.error);
    const std::optional<bool> barred = context.store.IsBarred(intake.ride.token);
    if (!barred)
        return Unavailable();
    if (*barred)
        return Html(403, ErrorPageHtml(PageError::Barred));
    return Confirm(context, intake, std::string(*sealed), "", IntakeError::None);
}

HttpResponse RegisterRide(const HttpRequest& request, RouteContext& context)
{
    const std::string sealed = FormValue(request, "Z");
    const int64_t now = context.clock();
    ScoreIntake intake = ReadScoreMessage(sealed, context.intake, now);
    if (intake.error != IntakeError::None)
        return IntakeRefused(intake.error);
    int retryAfter = 0;
    if (!context.perToken.Allow(intake.ride.token, now, &retryAfter))
        return RateLimitedResponse(retryAfter);

    const std::string typed = FormValue(request, "name");
    const IntakeError nameError = CheckName(typed, &intake.ride.name);
    if (nameError != IntakeError::None)
        return Confirm(context, intake, sealed, typed, nameError);

    const StoreResult result = context.store.SaveIfBest(intake.ride);
    if (result == StoreResult::Saved)
        context.cache.Drop();
    if (result == StoreResult::Barred)
        return Html(403, ErrorPageHtml(PageError::Barred));
    if (result != StoreResult::Saved && result != StoreResult::Kept)
        return Unavailable();
    const std::optional<RankedRide> own = context.store.Find(intake.ride.token);
    if (!own)
        return Unavailable();
    std::optional<std::string> page = RankingPage(
        context, own, result == StoreResult::Saved ? RankingNotice::Saved : RankingNotice::Kept);
    return page ? Html(200, std::move(*page)) : Unavailable();
}

HttpResponse RankingApi(const HttpRequest&, RouteContext& context)
{
    std::optional<std::string> json = context.cache.Get("json", context.clock(), [&] {
        const std::optional<std::vector<RankedRide>> top = context.store.Top(kTopCount);
        const std::optional<int64_t> count = context.store.Count();
        return top && count ? std::optional(RankingJson(*top, *count)) : std::nullopt;
    });
    return json ? Json(200, std::move(*json)) : Json(503, "{\"error\":\"unavailable\"}\n");
}

HttpResponse Health(const HttpRequest&, RouteContext& context)
{
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    const bool up = context.store.Count().has_value();
    response.status = up ? 200 : 503;
    response.body = up ? "ok\n" : "database unavailable\n";
    return response;
}
