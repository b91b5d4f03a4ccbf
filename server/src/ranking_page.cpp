/*
 * Builds the HTML of the ranking, player, confirmation and refusal pages as strings, and picks
 * which language leads on them. Each page function assembles a body from the small helpers, adds a
 * footer and hands it to Page, which wraps it in the head and style. The texts come in pairs, and
 * Both puts them in the order held by t_language, a per-thread value, so a ScopedPageLanguage has
 * to be alive on the same thread while a page is built. Helpers that return HTML escape what they
 * are given, while Link and RowLink return plain URLs that their callers escape.
 */
#include "ranking_page.h"

#include "html_escape.h"
#include "player_keys.h"
#include "records/core/mg_info_record.h"
#include "replay_handlers.h"

#include <charconv>
#include <ctime>
#include <system_error>

// [SECTION] texts      the pages' words, Chinese and English
// [SECTION] frame      head, style, title, footer
// [SECTION] rows       a row, the table, the links between pages
// [SECTION] ranking    the ranking and search pages
// [SECTION] player     a player's page
// [SECTION] confirm    the sent ride and the name form
// [SECTION] refusals

namespace {

// [SECTION] texts --------------------------------------------------------------------------

struct Words {
    // Plain text, not markup. Both escapes the two, but the player total and the page counter
    // write their English word straight into the HTML, so those words must stay free of markup
    // characters.
    const char* zh;
    const char* en;
};

constexpr const char* kGameTitle = "ミロンのロデオ"; // Japanese, as the game is titled
constexpr Words kTitle = {"排行榜", "Ranking"};
constexpr Words kPlace = {"名次", "Place"};
constexpr Words kPlayer = {"玩家", "Player"};
constexpr Words kScore = {"成績", "Score"};
constexpr Words kEmpty = {"還沒有任何記錄", "No rides registered yet"};
constexpr Words kPastTheEnd = {"這一頁沒有記錄", "There are no rows on this page"};
constexpr Words kNoMatch = {"沒有以此開頭的名字", "No name starts with that"};
constexpr Words kPlayers = {"位玩家", "players"};
constexpr Words kAllTime = {"全部", "All time"};
constexpr Words kToday = {"今天", "Today"};
constexpr Words kThisWeek = {"本週", "This week"};
constexpr Words kNoRideInPeriod = {"沒有成績", "no ride"};
constexpr Words kSearchFor = {"搜尋名字", "Names starting with"};
constexpr Words kSearchLabel = {"搜尋名字", "Search names"};
constexpr Words kSearchButton = {"搜尋", "Search"};
constexpr Words kFirst = {"第一頁", "First"};
constexpr Words kPrevious = {"上一頁", "Previous"};
constexpr Words kNext = {"下一頁", "Next"};
constexpr Words kLast = {"最後一頁", "Last"};
constexpr Words kPageOf = {"頁", "page"};
constexpr Words kSaved = {"已登錄您的成績", "Your ride is registered"};
constexpr Words kKept = {"您已有相同或更好的成績，排行榜不變",
                         "You already hold this or a better ride; the ranking is unchanged"};
constexpr Words kBestRide = {"最佳成績", "Best ride"};
constexpr Words kRegistered = {"登錄時間", "Registered"};
constexpr Words kInRanking = {"在排行榜中查看", "See it in the ranking"};
constexpr Words kYourRide = {"您的成績", "Your ride"};
constexpr Words kWouldPlace = {"可排名次", "It would take place"};
constexpr Words kYourBest = {"您目前的最佳成績", "Your best so far"};
constexpr Words kNotReplace = {"這次的成績不會取代它", "this ride would not replace it"};
// The 16 is part of the text, as it is in the maxlength attributes: a change of kNameLimitBytes
// does not reach them.
constexpr Words kNameLabel = {"名字（最多 16 位元組：16 個英文字母，或 5 個中文或日文字）",
                              "Name (up to 16 bytes: 16 letters, or 5 Chinese or Japanese characters)"};
constexpr Words kRegister = {"登錄", "Register"};
constexpr Words kBack = {"查看排行榜", "See the ranking"};
constexpr Words kJson = {"JSON 資料", "as JSON"};
constexpr Words kVerified = {"已驗證：伺服器以遊戲規則重播過這次騎乘",
                             "verified: the server played this ride back by the game's rules"};
constexpr Words kUnverified = {"未驗證：沒有重播，只有成績", "not verified: a score without its replay"};
constexpr Words kTrust = {"驗證", "Verified"};
constexpr Words kDownload = {"下載重播", "Download the replay"};

// "中文 <span lang=en>English</span>"
thread_local PageLanguage t_language = PageLanguage::ChineseFirst;

bool EnglishFirst() { return t_language == PageLanguage::EnglishFirst; }

// The first language in full, the second beside it, smaller.
std::string Both(const Words& words)
{
    // The class "en" means the smaller second language, whichever it is, so here it holds the
    // Chinese.
    if (EnglishFirst())
        return HtmlEscape(words.en) + " <span class=\"en\" lang=\"zh-Hant\">" + HtmlEscape(words.zh) +
               "</span>";
    return HtmlEscape(words.zh) + " <span class=\"en\" lang=\"en\">" + HtmlEscape(words.en) +
           "</span>";
}

std::string Japanese(const char* text)
{
    return "<span lang=\"ja\">" + HtmlEscape(text) + "</span>";
}

std::string TimeHtml(uint32_t ms)
{
    return HtmlEscape(TimeText(ms)) + " " + Japanese(kScoreUnit);
}

// [SECTION] frame --------------------------------------------------------------------------

// Colours against their backgrounds: body text 15:1, headings and links 10:1, English 7.8:1,
// header cells 7:1, the marked row 8:1 (its English 6.4:1), the button 10:1.
constexpr const char* kStyle =
    "body{font-family:'Noto Sans CJK TC','Noto Sans',sans-serif;background:#1b1410;color:#f4ead8;"
    "margin:0;padding:2em 1em;line-height:1.5}"
    "main{max-width:40em;margin:0 auto}"
    "h1{color:#f0c040;font-size:1.6em;margin:0 0 .8em}h2{font-size:1.2em}"
    ".en{color:#b8a890;font-size:.85em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:.3em .6em;border-bottom:1px solid #4a3a2c;text-align:left}"
    "th{color:#ff7a66;white-space:nowrap}th.time{text-align:right}"
    "td.place{width:4em;text-align:right}"
    "td.time{font-family:'Noto Sans Mono',monospace;white-space:pre;text-align:right}"
    "tr.mine td,tr:target td{background:#5a4a10;color:#ffff60;font-weight:bold}"
    "tr.mine .en,tr.mine a,tr:target a,tr.mine .unverified{color:#e8dcc0}"
    ".verified,.unverified{margin-left:.4em}.verified{color:#80e080}.unverified{color:#b8a890}"
    ".legend{font-size:.85em}"
    ".notice{background:#2c3a20;padding:.6em;border-radius:.3em}"
    ".error{background:#5a1c14;padding:.6em;border-radius:.3em}.error .en{color:#d8cbb0}"
    "form{margin:1em 0}input{font-size:1.1em;padding:.2em;width:12em;max-width:100%}"
    "button{font-size:1.1em;padding:.2em 1em;background:#f0c040;color:#1b1410;"
    "border:1px solid #f0c040;border-radius:.2em}button .en{color:inherit}"
    "nav{margin:1em 0;display:flex;flex-wrap:wrap;gap:.4em 1em}"
    "dl{display:grid;grid-template-columns:auto 1fr;gap:.3em 1em}dd{margin:0}"
    "footer{margin-top:1.5em;font-size:.85em}a{color:#f0c040}";

// The body goes in as it is, so everything in it must already be escaped HTML.
std::string Page(const std::string& body)
{
    const bool english = EnglishFirst();
    return std::string("<!DOCTYPE html>\n<html lang=\"") + (english ? "en" : "zh-Hant") +
           "\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + std::string(kGameTitle) + " " + (english ? kTitle.en : kTitle.zh) + " / " +
           (english ? kTitle.zh : kTitle.en) +
           "</title><style>" + kStyle + "</style></head><body><main><h1>" +
           Japanese(kGameTitle) + " " + Both(kTitle) + "</h1>\n" + body +
           "\n</main></body></html>\n";
}

// Takes a query without its "?" and with its values already encoded. The result is a URL, not
// HTML: it still needs HtmlEscape before it goes into an attribute.
std::string Link(const std::string& query)
{
    return std::string(kRankingPath) + (query.empty() ? "" : "?" + query);
}

// jsonQuery should name the same view as the page, so that the JSON link shows the same rows; left
// empty, it links to the bare API path.
std::string Footer(const std::string& jsonQuery = "")
{
    return "<footer><a href=\"" + HtmlEscape(Link("")) + "\">" + Both(kBack) +
           "</a> · <a href=\"" + HtmlEscape(std::string(kApiPath) +
                                             (jsonQuery.empty() ? "" : "?" + jsonQuery)) +
           "\">" + Both(kJson) + "</a></footer>";
}

// [SECTION] rows ---------------------------------------------------------------------------

// A ride's mark: a check for one played back, a star for a score alone; the words in its
// title and in the legend under the table.
std::string Mark(bool verified)
{
    const Words& words = verified ? kVerified : kUnverified;
    // A title attribute cannot hold the spans that Both writes, so it gets the leading language
    // alone.
    const std::string title = EnglishFirst() ? words.en : words.zh;
    return std::string("<span class=\"") + (verified ? "verified" : "unverified") + "\" title=\"" +
           HtmlEscape(title) + "\">" + (verified ? "✓" : "*") + "</span>";
}

std::string Row(const RankedRide& row, bool mine)
{
    const std::string id = HtmlEscape(row.ride.publicId);
    // The row's id is "p" and the public id, the same fragment that RowLink puts at the end of its
    // URL; the tr:target style then highlights the row. The bdi element keeps a right-to-left name
    // from reordering the text around it.
    return "<tr id=\"p" + id + "\"" + (mine ? " class=\"mine\"" : "") +
           "><td class=\"place\">" + std::to_string(row.place) + "</td><td class=\"name\">" +
           "<a href=\"" + HtmlEscape(Link("player=" + UrlComponent(row.ride.publicId))) + "\">" +
           "<bdi>" + HtmlEscape(row.ride.name) + "</bdi></a>" + Mark(row.ride.verified) +
           "</td><td class=\"time\">" +
           TimeHtml(row.ride.timeMs) +
           "</td></tr>\n";
}

std::string Table(const std::vector<RankedRide>& rows, const std::string& mine)
{
    std::string html = "<table><thead><tr><th scope=\"col\">" + Both(kPlace) +
                       "</th><th scope=\"col\">" + Both(kPlayer) +
                       "</th><th scope=\"col\" class=\"time\">" + Both(kScore) +
                       "</th></tr></thead><tbody>\n";
    // An empty mine marks no row, even if a row's public id were empty too.
    for (const RankedRide& row : rows)
        html += Row(row, !mine.empty() && row.ride.publicId == mine);
    return html + "</tbody></table>\n<p class=\"legend\">✓ " + Both(kVerified) + "<br>* " +
           Both(kUnverified) + "</p>\n";
}

// Keeps the rest of the query and replaces only the offset. A null rel leaves the attribute out.
std::string NavLink(const RankingQuery& query, int64_t offset, const Words& words, const char* rel)
{
    return std::string("<a") + (rel ? std::string(" rel=\"") + rel + "\"" : "") + " href=\"" +
           HtmlEscape(Link(QueryOf(query, offset))) + "\">" + Both(words) + "</a>";
}

// First, previous, where this is, next, last. A search does not count its matches, so it
// knows no last page: a full page has a next one.
std::string Navigation(const RankingView& view)
{
    const RankingQuery& q = view.query;
    const auto limit = static_cast<int64_t>(q.limit);
    const bool search = !q.search.empty();
    // The offset where the last page starts. With a limit of 100, 250 rows give 249 / 100 * 100 =
    // 200, and exactly 200 rows give 100, not an empty page at 200. Without rows it is 0.
    const int64_t last = view.total > 0 ? (view.total - 1) / limit * limit : 0;
    // When a search's matches fill their last page exactly, the next link leads to a page without
    // rows; RankingPageHtml still shows the navigation there, so the reader can go back.
    const bool more = search ? view.rows.size() == q.limit : q.offset + limit <= last;
    std::string html = "<nav aria-label=\"pages\">";
    if (q.offset > 0) {
        html += NavLink(q, 0, kFirst, nullptr) + " ";
        // An offset given by hand may be smaller than the limit: 30 with a limit of 100 goes to 0,
        // not to -70.
        html += NavLink(q, std::max<int64_t>(q.offset - limit, 0), kPrevious, "prev") + " ";
    }
    if (!search && q.OnPages()) {
        // The number of pages is last / limit + 1: with last at 200 and a limit of 100, that is 3.
        html += "<span>第 " + std::to_string(q.Page()) + " / " + std::to_string(last / limit + 1) +
                " " + HtmlEscape(kPageOf.zh) + " <span class=\"en\" lang=\"en\">" + kPageOf.en +
                " " + std::to_string(q.Page()) + " of " + std::to_string(last / limit + 1) +
                "</span></span> ";
    }
    if (more) {
        html += NavLink(q, q.offset + limit, kNext, "next");
        // For a search, last comes from view.total and not from its matches, so no link is made of
        // it.
        if (!search)
            html += " " + NavLink(q, last, kLast, nullptr);
    }
    return html + "</nav>\n";
}

std::string SearchForm(const std::string& search)
{
    // A GET form sends only its own field, so a new search starts without the period or offset of
    // the page it was sent from. The maxlength counts UTF-16 units, not bytes.
    return std::string("<form method=\"get\" action=\"") + kRankingPath + "\" role=\"search\">"
           "<label for=\"q\">" + Both(kSearchLabel) + "</label><br>"
           "<input type=\"search\" id=\"q\" name=\"q\" maxlength=\"16\" value=\"" +
           HtmlEscape(search) + "\"> <button type=\"submit\">" + Both(kSearchButton) +
           "</button></form>\n";
}

const Words& PeriodWords(Period period)
{
    switch (period) {
    case Period::AllTime: return kAllTime;
    case Period::Today: return kToday;
    case Period::ThisWeek: return kThisWeek;
    }
    // Reached only by a value outside the three named ones. With no default in the switch, a
    // compiler can warn when a new period lacks its case.
    return kAllTime;
}

// All time, today, this week (UTC); the one shown is marked, not linked.
std::string PeriodLinks(Period shown)
{
    std::string html = "<nav aria-label=\"periods\" class=\"periods\">";
    for (Period period : kPeriods) {
        if (period == shown) {
            html += "<strong aria-current=\"page\">" + Both(PeriodWords(period)) + "</strong> ";
            continue;
        }
        // A fresh query, so changing the period also drops the offset, the notice and the marked
        // player.
        RankingQuery query;
        query.period = period;
        html += "<a href=\"" + HtmlEscape(Link(QueryOf(query, 0))) + "\">" +
                Both(PeriodWords(period)) + "</a> ";
    }
    return html + "<span class=\"en\">(UTC)</span></nav>\n";
}

// Puts a comma wherever a multiple of three digits is still to come: 1234567 gets one before the 2
// (six left) and one before the 5 (three left), giving 1,234,567. The test for '-' keeps -123456
// from becoming -,123,456.
std::string GroupedNumber(int64_t n)
{
    const std::string digits = std::to_string(n);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0 && digits[i - 1] != '-')
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

} // namespace

// [SECTION] ranking ------------------------------------------------------------------------

std::string ShownTime(uint32_t ms)
{
    // Plain text, unlike TimeHtml: nothing is escaped and the unit has no language span.
    return TimeText(ms) + " " + kScoreUnit;
}

std::string RowLink(const RankedRide& row, const std::string& extraQuery)
{
    // An offset of 200 with 100 rows a page becomes page=3; offset 0 leaves the page out of the
    // URL. The link names no period unless extraQuery does, so the place has to be one in the
    // ranking that the link opens. extraQuery must already be encoded.
    const int64_t offset = PageOffsetOf(row.place);
    std::string query = offset > 0 ? "page=" + std::to_string(offset / kPageRows + 1) : "";
    if (!extraQuery.empty())
        query += (query.empty() ? "" : "&") + extraQuery;
    return Link(query) + "#p" + UrlComponent(row.ride.publicId);
}

std::string RankingPageHtml(const RankingView& view)
{
    const RankingQuery& q = view.query;
    std::string body;
    if (q.notice == RankingNotice::Saved)
        body += "<p class=\"notice\" role=\"status\">" + Both(kSaved) + "</p>\n";
    else if (q.notice == RankingNotice::Kept)
        body += "<p class=\"notice\" role=\"status\">" + Both(kKept) + "</p>\n";
    const std::string total = GroupedNumber(view.total);
    // The English word is singular for a total of exactly 1, so 0 reads "0 players".
    body += "<p class=\"total\">共 <strong id=\"total\">" + total + "</strong> " +
            HtmlEscape(kPlayers.zh) + " <span class=\"en\" lang=\"en\">" + total + " " +
            (view.total == 1 ? "player" : kPlayers.en) + "</span></p>\n";
    if (q.search.empty())
        body += PeriodLinks(q.period);
    body += SearchForm(q.search);
    if (!q.search.empty())
        body += "<h2>" + Both(kSearchFor) + "「" + HtmlEscape(q.search) + "」</h2>\n";

    if (view.rows.empty()) {
        // The order matters: a search without matches says so whatever the total is, and only then
        // does a total of 0 tell an empty ranking from an offset past its end.
        const Words& why = !q.search.empty() ? kNoMatch : view.total == 0 ? kEmpty : kPastTheEnd;
        body += "<p>" + Both(why) + "</p>\n";
        // Past the first page the links lead back to rows; at offset 0 there is nothing before to
        // go to.
        if (q.offset > 0)
            body += Navigation(view);
        return Page(body + Footer(QueryOf(q, q.offset)));
    }
    body += Table(view.rows, q.mine);
    body += Navigation(view);
    return Page(body + Footer(QueryOf(q, q.offset)));
}

// [SECTION] player -------------------------------------------------------------------------

std::string PlayerPageHtml(const PlayerView& view)
{
    const Ride& ride = view.row.ride;
    char when[32] = "";
    // registeredMs counts milliseconds and time_t seconds. If the conversion below fails, when
    // stays empty and the page shows no date.
    const std::time_t seconds = static_cast<std::time_t>(ride.registeredMs / 1000);
    std::tm utc{};
    // gmtime_r fills the local utc, where gmtime would use one buffer for all threads; requests
    // are served on several.
    if (gmtime_r(&seconds, &utc))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", &utc);
    std::string body = "<h2 id=\"player\"><bdi>" + HtmlEscape(ride.name) + "</bdi></h2>\n<dl>";
    body += "<dt>" + Both(kBestRide) + "</dt><dd class=\"time\">" + TimeHtml(ride.timeMs) + "</dd>";
    body += "<dt>" + Both(kPlace) + "</dt><dd><strong id=\"place\">" +
            std::to_string(view.row.place) + "</strong> / " + GroupedNumber(view.total) + "</dd>";
    body += "<dt>" + Both(kRegistered) + "</dt><dd>" + HtmlEscape(when) + "</dd>";
    for (const PlayerView::InPeriod& in : view.periods) {
        body += "<dt>" + Both(PeriodWords(in.period)) + "</dt><dd class=\"period-" +
                PeriodWord(in.period) + "\">";
        // A place of 0 stands for no ride in the period, as in PlayerJson. Place and total are
        // both the period's own, not those of all time shown above.
        body += in.best.place > 0 ? TimeHtml(in.best.ride.timeMs) + " · " + Both(kPlace) + " <strong>" +
                                        std::to_string(in.best.place) + "</strong> / " +
                                        GroupedNumber(in.total)
                                  : Both(kNoRideInPeriod);
        body += "</dd>";
    }
    body += "<dt>" + Both(kTrust) + "</dt><dd id=\"trust\">" + Both(ride.verified ? kVerified : kUnverified);
    // The download link is written only for a verified ride; the others show just their mark's
    // words.
    if (ride.verified)
        body += " · <a id=\"replay\" href=\"" +
                HtmlEscape(std::string(kReplayApiPath) + "?player=" + UrlComponent(ride.publicId)) +
                "\">" + Both(kDownload) + "</a>";
    body += "</dd></dl>\n";
    body += "<p><a href=\"" + HtmlEscape(RowLink(view.row)) + "\">" + Both(kInRanking) + "</a></p>\n";
    return Page(body + Footer("player=" + UrlComponent(ride.publicId)));
}

// [SECTION] confirm ------------------------------------------------------------------------

std::string NameBytesPattern()
{
    // At most a characters of two bytes and b of three or more, and at most 16 - a - 2b
    // characters in all, for some (a, b): the bytes are then at most 16.
    const char* twoBytes = "[\\u0080-\\u07FF]";
    // The complement of twoBytes, so that "notTwo* twoBytes" steps to the next two-byte character.
    // Repeated a + 1 times inside a negative lookahead, it rejects a value with more than a of
    // them; belowThree and threeOrMore do the same for b.
    const char* notTwo = "[^\\u0080-\\u07FF]";
    const char* threeOrMore = "[^\\u0000-\\u07FF]";
    const char* belowThree = "[\\u0000-\\u07FF]";
    // One alternative for each pair (a, b), joined with "|". The browser matches a pattern
    // attribute against the whole value, so no anchors are needed.
    std::string pattern;
    for (int b = 0; 3 * b <= kNameLimitBytes; ++b) {
        // With a limit of 16, b = 0 allows a from 0 to 8, and b = 5 only a = 0. That last pair
        // gives at most 16 - 0 - 10 = 6 characters: five Chinese ones and a letter, 15 + 1 = 16
        // bytes.
        for (int a = 0; 2 * a + 3 * b <= kNameLimitBytes; ++a) {
            pattern += pattern.empty() ? "" : "|";
            pattern += std::string("(?!(?:") + notTwo + "*" + twoBytes + "){" +
                       std::to_string(a + 1) + "})(?!(?:" + belowThree + "*" + threeOrMore +
                       "){" + std::to_string(b + 1) + "}).{0," +
                       std::to_string(kNameLimitBytes - a - 2 * b) + "}";
        }
    }
    return pattern;
}

std::string ConfirmPageHtml(const ConfirmView& view)
{
    std::string body = "<p>" + Both(kYourRide) + ": <strong class=\"time\">" +
                       TimeHtml(view.ride.timeMs) + "</strong></p>\n";
    body += "<p>" + Both(kWouldPlace) + ": <strong id=\"place\">" + std::to_string(view.place) +
            "</strong></p>\n";
    // The older ride is mentioned only when there is one with a place and the new ride does not
    // beat it, verification included; otherwise the note that it would not be replaced would be
    // untrue.
    if (view.best && view.best->place > 0 && !IsBetter(view.ride, {view.best->ride.timeMs, view.best->ride.verified})) {
        body += "<p>" + Both(kYourBest) + ": " + TimeHtml(view.best->ride.timeMs) + " (" +
                std::to_string(view.best->place) + ") — " + Both(kNotReplace) + "</p>\n";
    }
    body += "<p id=\"trust\">" + Both(view.ride.verified ? kVerified : kUnverified) + "</p>\n";
    // A refused name brings the same form back with the reason above it; the field below is filled
    // with view.name, so the player can correct it.
    if (view.nameError != IntakeError::None) {
        const Refusal& refusal = RefusalOf(view.nameError);
        body += "<p class=\"error\" role=\"alert\">" + Both({refusal.zh, refusal.en}) + "</p>\n";
    }
    // The sealed text travels through the form and comes back with the name. The receipt's field
    // is left out when the view has none. All values stand in quoted attributes, hence the
    // escaping.
    body += std::string("<form method=\"post\" action=\"") + kRankingPath + "\">"
            "<input type=\"hidden\" name=\"Z\" value=\"" + HtmlEscape(view.sealed) + "\">" +
            (view.receipt.empty() ? std::string()
                                  : "<input type=\"hidden\" name=\"" + std::string(kReceiptField) +
                                        "\" value=\"" + HtmlEscape(view.receipt) + "\">") +
            "<label for=\"name\">" + Both(kNameLabel) + "</label><br>"
            "<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"16\" required autofocus "
            "pattern=\"" + HtmlEscape(NameBytesPattern()) + "\" title=\"" +
            HtmlEscape(std::string(kNameLabel.zh) + " / " + kNameLabel.en) + "\" value=\"" +
            HtmlEscape(view.name) + "\"> "
            "<button type=\"submit\">" + Both(kRegister) + "</button></form>\n";
    return Page(body + Footer());
}

// [SECTION] refusals -----------------------------------------------------------------------

std::string RefusalPageHtml(const Refusal& refusal)
{
    // Only the page's text: the refusal's HTTP status is not set here.
    return Page("<p class=\"error\" role=\"alert\">" + Both({refusal.zh, refusal.en}) + "</p>\n" +
                Footer());
}

// [SECTION] language order -------------------------------------------------------------------

PageLanguage PageLanguageOf(std::string_view acceptLanguage)
{
    // The weight of the best-weighted tag of each language, and where it stood: at equal
    // weights the one named first wins.
    struct Best {
        // Below every valid weight, so that a tag with q=0 is still recorded and a language never
        // named stays at -1.
        double q = -1;
        // Position in the header, counted over all its items; only compared, to settle equal
        // weights.
        size_t at = 0;
    };
    Best english, chinese;
    size_t index = 0;
    while (!acceptLanguage.empty()) {
        const size_t comma = acceptLanguage.find(',');
        std::string_view item = acceptLanguage.substr(0, comma);
        // Cuts the item off the front, so each turn shortens the header; after the last item the
        // view is empty and the loop ends.
        acceptLanguage = comma == std::string_view::npos ? std::string_view() : acceptLanguage.substr(comma + 1);
        const size_t semicolon = item.find(';');
        std::string_view tag = item.substr(0, semicolon);
        // A tag without a weight counts as 1, the highest.
        double q = 1;
        if (semicolon != std::string_view::npos) {
            std::string_view parameter = item.substr(semicolon + 1);
            while (!parameter.empty() && parameter.front() == ' ')
                parameter.remove_prefix(1);
            // The weight is read only if it is the first parameter after the tag.
            if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
                parameter.remove_prefix(2);
                // from_chars ignores the locale and stops at the first character that is no part
                // of the number. On an error it leaves q at 1, so an unreadable weight has to be
                // set to 0 by hand.
                const auto [end, error] = std::from_chars(parameter.data(), parameter.data() + parameter.size(), q);
                if (error != std::errc())
                    q = 0;
            }
        }
        while (!tag.empty() && tag.front() == ' ')
            tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ')
            tag.remove_suffix(1);
        // Only the part before the first hyphen counts: zh-TW and zh-Hant are both zh.
        const std::string_view primary = tag.substr(0, tag.find('-'));
        const auto is = [&](const char* code) {
            // Setting bit 0x20 turns an ASCII capital into its small letter, so EN and en match
            // alike.
            return primary.size() == 2 && (primary[0] | 0x20) == code[0] && (primary[1] | 0x20) == code[1];
        };
        Best* language = is("en") ? &english : is("zh") ? &chinese : nullptr;
        // Strictly greater, so the first of equal weights keeps its position: in "en-US,en;q=0.9"
        // English stays at weight 1, position 0.
        if (language && q > language->q)
            *language = {q, index};
        ++index;
    }
    // Covers English not named (-1) and English refused with q=0, so an empty header gives Chinese
    // first.
    if (english.q <= 0)
        return PageLanguage::ChineseFirst;
    // "zh-TW,zh;q=0.9,en;q=0.8" compares 0.8 with 1 and gives Chinese first; "en,zh" ties at 1 and
    // position 0 beats 1, so English leads. English alone, at any weight above 0, beats the -1 of
    // a Chinese never named.
    const bool englishAhead = english.q > chinese.q || (english.q == chinese.q && english.at < chinese.at);
    return englishAhead ? PageLanguage::EnglishFirst : PageLanguage::ChineseFirst;
}

// The old value is saved in the initializer, before the body overwrites it.
ScopedPageLanguage::ScopedPageLanguage(PageLanguage language) : m_previous(t_language)
{
    t_language = language;
}

// Puts back what was there before, so scopes can nest and a thread's next request does not inherit
// this one's language. It must be destroyed on the thread that made it, since t_language belongs
// to the thread.
ScopedPageLanguage::~ScopedPageLanguage() { t_language = m_previous; }
