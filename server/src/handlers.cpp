#include "handlers.h"

#include "html_escape.h"
#include "player_keys.h"
#include "ranking_json.h"
#include "ranking_page.h"
#include "replay_handlers.h"

#include <string>

// [SECTION] answers       HTML, JSON, refusals, the redirect
// [SECTION] views         the ranking, a search and a player, as a page or as JSON
// [SECTION] sent ride     the confirmation with the name form
// [SECTION] registration  its steps, in order

namespace {

// [SECTION] answers ------------------------------------------------------------------------

enum class Format { Html, Json };

HttpResponse Answer(Format format, int status, std::string body)
{
    HttpResponse response;
    response.status = status;
    if (format == Format::Json)
        response.contentType = "application/json; charset=utf-8";
    response.body = std::move(body);
    return response;
}

// A page of the cache, shared with its other readers (and its gzip form, when kept).
HttpResponse Answer(Format format, const CachedPage& page)
{
    HttpResponse response = Answer(format, 200, std::string());
    response.body = HttpBody(page.text);
    response.gzipBody = page.gzip;
    return response;
}

HttpResponse Refused(Format format, const Refusal& refusal)
{
    HttpResponse response = Answer(format, refusal.status,
                                   format == Format::Json
                                       ? "{\"error\":" + JsonString(refusal.reason) + "}\n"
                                       : RefusalPageHtml(refusal));
    response.logNote = refusal.reason;
    return response;
}

HttpResponse Refused(PageError error, Format format = Format::Html)
{
    return Refused(format, RefusalOf(error));
}

HttpResponse Refused(IntakeError error)
{
    return Refused(Format::Html, RefusalOf(error));
}

HttpResponse Refused(ReplayError error)
{
    return Refused(Format::Html, RefusalOf(error));
}

// After a POST: the browser asks for the page it is sent to, and a reload asks again for
// that page, not the POST.
HttpResponse SeeOther(const std::string& location)
{
    HttpResponse response;
    response.status = 303;
    response.headers.push_back({"Location", location});
    return response;
}

std::string FormValue(const HttpRequest& request, const std::string& key)
{
    const auto it = request.form.find(key);
    return it == request.form.end() ? std::string() : it->second;
}

// [SECTION] views --------------------------------------------------------------------------

std::optional<std::string> BuildRanking(RouteContext& context, const RankingQuery& query,
                                        Format format)
{
    RankingView view;
    view.query = query;
    const std::string board = BoardOf(query.period, context.clock());
    const std::optional<int64_t> total = context.store.BoardCount(board);
    const std::optional<std::vector<RankedRide>> rows =
        query.search.empty() ? context.store.BoardRows(board, query.offset, query.limit)
                             : context.store.Search(query.search, query.offset, query.limit);
    if (!total || !rows)
        return std::nullopt;
    view.total = *total;
    view.rows = *rows;
    return format == Format::Json ? RankingJson(view) : RankingPageHtml(view);
}

HttpResponse ShowPlayer(RouteContext& context, const RankingQuery& query, Format format)
{
    if (!IsPublicId(query.player))
        return Refused(PageError::NoSuchPlayer, format);
    const std::optional<RankedRide> row = context.store.FindByPublicId(query.player);
    const std::optional<int64_t> total = context.store.Count();
    if (!row || !total)
        return Refused(PageError::Unavailable, format);
    if (row->place == 0)
        return Refused(PageError::NoSuchPlayer, format);
    PlayerView view{*row, *total, {}};
    const int64_t now = context.clock();
    for (Period period : {Period::Today, Period::ThisWeek}) {
        const std::string board = BoardOf(period, now);
        const std::optional<RankedRide> best = context.store.FindOnBoard(board, row->ride.token);
        const std::optional<int64_t> players = context.store.BoardCount(board);
        if (!best || !players)
            return Refused(PageError::Unavailable, format);
        view.periods.push_back({period, *best, *players});
    }
    return Answer(format, 200, format == Format::Json ? PlayerJson(view) : PlayerPageHtml(view));
}

// A view as the query asks for it. The ranking's pages and searches come from the page
// cache; a page that marks a player's row (after their registration) is built for them.
HttpResponse ShowView(const HttpRequest& request, RouteContext& context, Format format)
{
    const std::optional<RankingQuery> query = ReadRankingQuery(request.form);
    if (!query)
        return Refused(PageError::BadPage, format);
    if (!query->player.empty())
        return ShowPlayer(context, *query, format);
    auto build = [&] { return BuildRanking(context, *query, format); };
    const bool personal = !query->mine.empty() || query->notice != RankingNotice::None;
    const bool english = format == Format::Html && PageLanguageOf(request.Header("accept-language")) ==
                                                       PageLanguage::EnglishFirst;
    const std::string key = (format == Format::Json ? "json?" : english ? "html-en?" : "html?") +
                            QueryOf(*query, query->offset);
    if (personal) {
        std::optional<std::string> body = build();
        return body ? Answer(format, 200, std::move(*body)) : Refused(PageError::Unavailable, format);
    }
    const CachedPage page = context.cache.Get(key, context.clock(), build);
    return page.text ? Answer(format, page) : Refused(PageError::Unavailable, format);
}

// [SECTION] sent ride ----------------------------------------------------------------------

// The confirmation page for a checked ride, with the name form (and a name error, if any).
HttpResponse Confirm(RouteContext& context, const ScoreIntake& intake, std::string sealed,
                     std::string receipt, std::string name, IntakeError nameError)
{
    const std::optional<int64_t> place = context.store.PlaceFor({intake.ride.timeMs, intake.ride.verified}, intake.ride.token);
    const std::optional<RankedRide> best = context.store.Find(intake.ride.token);
    if (!place || !best)
        return Refused(PageError::Unavailable);
    ConfirmView view;
    view.sealed = std::move(sealed);
    view.receipt = std::move(receipt);
    view.ride = intake.ride;
    view.place = *place;
    view.best = *best;
    view.name = std::move(name);
    view.nameError = nameError;
    HttpResponse response = Answer(Format::Html, RefusalOf(nameError).status, ConfirmPageHtml(view));
    if (nameError != IntakeError::None)
        response.logNote = RefusalOf(nameError).reason;
    return response;
}

// [SECTION] registration -------------------------------------------------------------------

// The refusal of a sent or registered ride, counted.
template <class Error>
HttpResponse RideRefused(RouteContext& context, Error error)
{
    context.metrics.RideRefused(RefusalOf(error).key);
    return Refused(error);
}

// A registration in the order it is decided: the score, the player's rate, the name, the
// store, then the page that holds the row. Each step before the last either lets the next
// one run (nullopt) or is the answer.
class Registration {
public:
    Registration(const HttpRequest& request, RouteContext& context)
        : m_request(request), m_context(context), m_nowMs(context.clock())
    {
    }

    std::optional<HttpResponse> ReadScore()
    {
        m_sealed = FormValue(m_request, "Z");
        m_intake = ReadScoreMessage(m_sealed, m_context.intake, m_nowMs);
        if (m_intake.error != IntakeError::None)
            return RideRefused(m_context, m_intake.error);
        return std::nullopt;
    }

    // A receipt makes the ride a verified one; without one the ride is unverified, or
    // refused by a server that takes verified rides only.
    std::optional<HttpResponse> TakeReplay()
    {
        m_receipt = FormValue(m_request, kReceiptField);
        bool unavailable = false;
        const ReplayError error = TakeReceipt(m_context, m_receipt, &m_intake.ride, &unavailable);
        if (unavailable)
            return Refused(PageError::Unavailable);
        if (error != ReplayError::None)
            return RideRefused(m_context, error);
        return std::nullopt;
    }

    std::optional<HttpResponse> LimitPlayer()
    {
        int retryAfter = 0;
        if (!AllowRegistration(m_context.registration, m_context.store, m_request,
                               m_intake.ride.token, m_nowMs, &retryAfter)) {
            m_context.metrics.RideRefused(RefusalOf(PageError::RateLimited).key);
            return RefusedResponse(PageError::RateLimited, retryAfter);
        }
        return std::nullopt;
    }

    // A name the intake refuses shows the form again, with what was typed.
    std::optional<HttpResponse> TakeName()
    {
        const std::string typed = FormValue(m_request, "name");
        const IntakeError nameError = CheckName(typed, &m_intake.ride.name);
        if (nameError != IntakeError::None) {
            m_context.metrics.RideRefused(RefusalOf(nameError).key);
            return Confirm(m_context, m_intake, m_sealed, m_receipt, typed, nameError);
        }
        return std::nullopt;
    }

    std::optional<HttpResponse> Store()
    {
        m_result = m_context.store.SaveIfBest(m_intake.ride);
        if (m_result == StoreResult::Saved)
            m_context.cache.Drop();
        if (m_result == StoreResult::Barred)
            return RideRefused(m_context, PageError::Barred);
        if (m_result != StoreResult::Saved && m_result != StoreResult::Kept)
            return Refused(PageError::Unavailable);
        m_context.metrics.Registered(m_result);
        return std::nullopt;
    }

    HttpResponse ShowRow()
    {
        const std::optional<RankedRide> own = m_context.store.Find(m_intake.ride.token);
        if (!own)
            return Refused(PageError::Unavailable);
        if (own->place == 0) // removed at this moment by a moderator
            return SeeOther(kRankingPath);
        const char* notice = m_result == StoreResult::Saved ? "saved" : "kept";
        return SeeOther(RowLink(*own, "mine=" + own->ride.publicId + "&notice=" + notice));
    }

private:
    const HttpRequest& m_request;
    RouteContext& m_context;
    int64_t m_nowMs;
    std::string m_sealed;
    std::string m_receipt;
    ScoreIntake m_intake;
    StoreResult m_result = StoreResult::Unavailable;
};

} // namespace

HttpResponse RefusedResponse(PageError error, int retryAfterSeconds)
{
    HttpResponse response = Refused(error);
    response.retryAfterSeconds = retryAfterSeconds;
    return response;
}

HttpResponse ShowRankingOrSentRide(const HttpRequest& request, RouteContext& context)
{
    const ScopedPageLanguage language(PageLanguageOf(request.Header("accept-language")));
    const std::optional<std::string_view> sealed = MessageOfQuery(request.query);
    if (!sealed)
        return ShowView(request, context, Format::Html);
    ScoreIntake intake = ReadScoreMessage(*sealed, context.intake, context.clock());
    if (intake.error != IntakeError::None)
        return RideRefused(context, intake.error);
    const std::string receipt = FormValue(request, kReceiptField);
    bool unavailable = false;
    const ReplayError replayError = TakeReceipt(context, receipt, &intake.ride, &unavailable);
    if (unavailable)
        return Refused(PageError::Unavailable);
    if (replayError != ReplayError::None)
        return RideRefused(context, replayError);
    const std::optional<bool> barred = context.store.IsBarred(intake.ride.token);
    if (!barred)
        return Refused(PageError::Unavailable);
    if (*barred)
        return RideRefused(context, PageError::Barred);
    return Confirm(context, intake, std::string(*sealed), receipt, "", IntakeError::None);
}

HttpResponse RegisterRide(const HttpRequest& request, RouteContext& context)
{
    const ScopedPageLanguage language(PageLanguageOf(request.Header("accept-language")));
    Registration registration(request, context);
    for (auto step : {&Registration::ReadScore, &Registration::TakeReplay, &Registration::LimitPlayer,
                      &Registration::TakeName, &Registration::Store}) {
        if (std::optional<HttpResponse> answer = (registration.*step)())
            return std::move(*answer);
    }
    return registration.ShowRow();
}

HttpResponse RankingApi(const HttpRequest& request, RouteContext& context)
{
    return ShowView(request, context, Format::Json);
}

HttpResponse Health(const HttpRequest&, RouteContext& context)
{
    HttpResponse response;
    response.contentType = "text/plain; charset=utf-8";
    // A store that answers reads but cannot write (a full disk) is not healthy: it would lose
    // every registration.
    const bool up = context.store.ProbeWrite() == StoreResult::Saved;
    response.status = up ? 200 : 503;
    response.body = up ? "ok\n" : "database unavailable\n";
    return response;
}

HttpResponse MetricsText(const HttpRequest&, RouteContext& context)
{
    HttpResponse response;
    response.contentType = "text/plain; version=0.0.4; charset=utf-8";
    response.body = context.metrics.Text();
    return response;
}
