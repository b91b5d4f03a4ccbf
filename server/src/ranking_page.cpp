#include "ranking_page.h"

#include "html_escape.h"

// [SECTION] texts      the pages' words, Chinese and English
// [SECTION] frame      head, style, title
// [SECTION] ranking    the table
// [SECTION] confirm    the sent ride and the name form
// [SECTION] errors

namespace {

// [SECTION] texts --------------------------------------------------------------------------

struct Words {
    const char* zh;
    const char* en;
};

constexpr Words kTitle = {"ミロンのロデオ 排行榜", "Ranking"};
constexpr Words kPlace = {"名次", "Place"};
constexpr Words kPlayer = {"玩家", "Player"};
constexpr Words kScore = {"成績", "Score"};
constexpr Words kEmpty = {"還沒有任何記錄", "No rides registered yet"};
constexpr Words kSaved = {"已登錄您的成績", "Your ride is registered"};
constexpr Words kKept = {"您已有相同或更好的成績，排行榜不變",
                         "You already hold this or a better ride; the ranking is unchanged"};
constexpr Words kYourRide = {"您的成績", "Your ride"};
constexpr Words kWouldPlace = {"可排名次", "It would take place"};
constexpr Words kYourBest = {"您目前的最佳成績", "Your best so far"};
constexpr Words kNotReplace = {"這次的成績不會取代它", "this ride would not replace it"};
constexpr Words kNameLabel = {"名字（最多 16 位元組）", "Name (up to 16 bytes)"};
constexpr Words kRegister = {"登錄", "Register"};
constexpr Words kBack = {"查看排行榜", "See the ranking"};
constexpr Words kJson = {"JSON 資料", "as JSON"};

Words IntakeWords(IntakeError error)
{
    switch (error) {
    case IntakeError::None: return {"", ""};
    case IntakeError::Missing: return {"沒有成績資料", "No score was sent"};
    case IntakeError::Malformed: return {"成績資料格式不正確", "The score is not in the game's format"};
    case IntakeError::Tampered: return {"成績資料已損壞或被修改", "The score is damaged or altered"};
    case IntakeError::OtherProduct: return {"這不是本遊戲的成績", "The score is from another game"};
    case IntakeError::TimeMismatch: return {"時間與成績不符", "The time text does not match the time"};
    case IntakeError::Implausible: return {"成績超出可接受的範圍", "The time is outside the accepted range"};
    case IntakeError::BadToken: return {"玩家代碼無效", "The player token is not valid"};
    case IntakeError::NameEmpty: return {"請輸入名字", "Please enter a name"};
    case IntakeError::NameTooLong: return {"名字太長（最多 16 位元組）", "The name is longer than 16 bytes"};
    case IntakeError::NameInvalid: return {"名字含有無法顯示的字元", "The name holds characters that cannot be shown"};
    }
    return {"", ""};
}

Words PageWords(PageError error)
{
    switch (error) {
    case PageError::RateLimited: return {"請求過於頻繁，請稍後再試", "Too many requests; please try again later"};
    case PageError::Unavailable: return {"排行榜暫時無法使用", "The ranking is unavailable right now"};
    case PageError::Barred: return {"此玩家不能登錄成績", "This player may not register rides"};
    case PageError::NotFound: return {"找不到這個頁面", "There is no such page"};
    case PageError::MethodNotAllowed: return {"不支援這個請求方法", "This request method is not supported"};
    }
    return {"", ""};
}

// "中文 <span lang=en>English</span>"
std::string Both(const Words& words)
{
    return HtmlEscape(words.zh) + " <span class=\"en\" lang=\"en\">" + HtmlEscape(words.en) +
           "</span>";
}

// [SECTION] frame --------------------------------------------------------------------------

constexpr const char* kStyle =
    "body{font-family:'Noto Sans CJK TC','Noto Sans',sans-serif;background:#1b1410;color:#f4ead8;"
    "margin:0;padding:2em 1em;line-height:1.5}"
    "main{max-width:40em;margin:0 auto}"
    "h1{color:#f0c040;font-size:1.6em;margin:0 0 .8em}"
    ".en{color:#b8a890;font-size:.85em}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:.3em .6em;border-bottom:1px solid #4a3a2c;text-align:left}"
    "th{color:#e05040;white-space:nowrap}th.time{text-align:right}"
    "td.place{width:4em;text-align:right}"
    "td.time{font-family:'Noto Sans Mono',monospace;white-space:pre;text-align:right}"
    "tr.mine td{background:#5a4a10;color:#ffff60;font-weight:bold}"
    "tr.gap td{text-align:center;color:#806c58}"
    ".notice{background:#2c3a20;padding:.6em;border-radius:.3em}"
    ".error{background:#5a1c14;padding:.6em;border-radius:.3em}"
    "form{margin:1em 0}input[type=text]{font-size:1.1em;padding:.2em;width:12em}"
    "button{font-size:1.1em;padding:.2em 1em}"
    "footer{margin-top:1.5em;font-size:.85em}a{color:#f0c040}";

std::string Page(const std::string& body)
{
    return "<!DOCTYPE html>\n<html lang=\"zh-Hant\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + std::string(kTitle.zh) + " / " + kTitle.en + "</title><style>" + kStyle +
           "</style></head><body><main><h1>" + Both(kTitle) + "</h1>\n" + body +
           "\n</main></body></html>\n";
}

std::string Footer()
{
    return std::string("<footer><a href=\"") + kRankingPath + "\">" + Both(kBack) +
           "</a> · <a href=\"" + kApiPath + "\">" + Both(kJson) + "</a></footer>";
}

// [SECTION] ranking ------------------------------------------------------------------------

std::string Row(const RankedRide& row, bool mine)
{
    return std::string(mine ? "<tr class=\"mine\">" : "<tr>") + "<td class=\"place\">" +
           std::to_string(row.place) + "</td><td class=\"name\">" + HtmlEscape(row.ride.name) +
           "</td><td class=\"time\">" + HtmlEscape(ShownTime(row.ride.timeMs)) + "</td></tr>\n";
}

} // namespace

std::string ShownTime(uint32_t ms)
{
    return TimeText(ms) + " " + kScoreUnit;
}

std::string RankingPageHtml(const RankingView& view)
{
    std::string body;
    if (view.notice == RankingNotice::Saved)
        body += "<p class=\"notice\">" + Both(kSaved) + "</p>\n";
    else if (view.notice == RankingNotice::Kept)
        body += "<p class=\"notice\">" + Both(kKept) + "</p>\n";

    const bool ownOutside =
        view.own && view.own->place > 0 &&
        view.own->place > static_cast<int64_t>(view.top.size());
    if (view.top.empty() && !ownOutside) {
        body += "<p>" + Both(kEmpty) + "</p>\n";
        return Page(body + Footer());
    }
    body += "<table><thead><tr><th>" + Both(kPlace) + "</th><th>" + Both(kPlayer) +
            "</th><th class=\"time\">" + Both(kScore) + "</th></tr></thead><tbody>\n";
    for (const RankedRide& row : view.top) {
        const bool mine = view.own && view.own->ride.token == row.ride.token;
        body += Row(row, mine);
    }
    if (ownOutside) {
        body += "<tr class=\"gap\"><td colspan=\"3\">…</td></tr>\n";
        body += Row(*view.own, true);
    }
    body += "</tbody></table>\n";
    return Page(body + Footer());
}

std::string ConfirmPageHtml(const ConfirmView& view)
{
    std::string body = "<p>" + Both(kYourRide) + ": <strong class=\"time\">" +
                       HtmlEscape(ShownTime(view.ride.timeMs)) + "</strong></p>\n";
    body += "<p>" + Both(kWouldPlace) + ": <strong id=\"place\">" + std::to_string(view.place) +
            "</strong></p>\n";
    if (view.best && view.best->place > 0 && view.best->ride.timeMs >= view.ride.timeMs) {
        body += "<p>" + Both(kYourBest) + ": " + HtmlEscape(ShownTime(view.best->ride.timeMs)) +
                " (" + std::to_string(view.best->place) + ") — " + Both(kNotReplace) + "</p>\n";
    }
    if (view.nameError != IntakeError::None)
        body += "<p class=\"error\" role=\"alert\">" + Both(IntakeWords(view.nameError)) + "</p>\n";
    body += std::string("<form method=\"post\" action=\"") + kRankingPath + "\">"
            "<input type=\"hidden\" name=\"Z\" value=\"" + HtmlEscape(view.sealed) + "\">"
            "<label for=\"name\">" + Both(kNameLabel) + "</label><br>"
            "<input type=\"text\" id=\"name\" name=\"name\" maxlength=\"16\" required autofocus "
            "value=\"" + HtmlEscape(view.name) + "\"> "
            "<button type=\"submit\">" + Both(kRegister) + "</button></form>\n";
    return Page(body + Footer());
}

// [SECTION] errors -------------------------------------------------------------------------

std::string ErrorPageHtml(PageError error)
{
    return Page("<p class=\"error\" role=\"alert\">" + Both(PageWords(error)) + "</p>\n" + Footer());
}

std::string IntakeErrorPageHtml(IntakeError error)
{
    return Page("<p class=\"error\" role=\"alert\">" + Both(IntakeWords(error)) + "</p>\n" +
                Footer());
}
