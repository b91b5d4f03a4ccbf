// ranking_page.h -- the server's HTML: a page of the ranking or of a name search (the total,
// links to the other pages, every row linked to its player and anchored for a link to it),
// a player's page, the page that confirms a sent ride and asks for the rider's name, and the
// refusal pages. Texts in Traditional Chinese with English beside them, Japanese marked as
// such; times as the game shows them; every text at a contrast of 4.5:1 or more. Plain HTML
// with inline style: no script is needed. Every text from a player or a database passes
// through HtmlEscape.
#pragma once

#include "ranking_query.h"
#include "refusals.h"
#include "ride_store.h"
#include "score_intake.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kRankingPath = "/cgi-bin/ranking/rdiv.cgi";
inline constexpr const char* kApiPath = "/api/ranking";
inline constexpr const char* kHealthPath = "/healthz";
inline constexpr const char* kMetricsPath = "/metrics";
inline constexpr const char* kScoreUnit = "秒ミロン";

struct RankingView {
    RankingQuery query;           // the rows asked for, the search, the row to mark
    std::vector<RankedRide> rows; // what the store answered
    int64_t total = 0;            // rows in the ranking
};

struct PlayerView {
    RankedRide row; // all time; place > 0
    int64_t total = 0;
    struct InPeriod {
        Period period;
        RankedRide best; // place 0: no ride registered in the period
        int64_t total = 0;
    };
    std::vector<InPeriod> periods; // today, this week
};

struct ConfirmView {
    std::string sealed; // the message (without 'Z'), posted back with the name
    std::string receipt; // the replay's receipt, posted back with the name; "" for none
    Ride ride;          // the sent ride (verified when its replay was played back)
    int64_t place = 0;  // the place it would take now
    std::optional<RankedRide> best; // the player's row, when there is one
    std::string name;               // the name field's text
    IntakeError nameError = IntakeError::None; // shown above the form
};

std::string RankingPageHtml(const RankingView& view);
std::string PlayerPageHtml(const PlayerView& view);
std::string ConfirmPageHtml(const ConfirmView& view);
std::string RefusalPageHtml(const Refusal& refusal);

// The link to a row where it stands in the ranking: its page, scrolled to its anchor.
std::string RowLink(const RankedRide& row, const std::string& extraQuery = "");

// The pattern the name field carries: the browser itself refuses a name longer than 16 bytes
// of UTF-8 (letters of 1, 2 and 3 bytes counted exactly; characters of 4 bytes as 3).
std::string NameBytesPattern();

// Which of the pages' two languages comes first: Chinese, as the game's own texts, or
// English for a browser that prefers it (its Accept-Language ranks English above Chinese, or
// names English and no Chinese).
enum class PageLanguage { ChineseFirst, EnglishFirst };
PageLanguage PageLanguageOf(std::string_view acceptLanguage);

// The order of the pages built on this thread while it lives (one request's handling).
class ScopedPageLanguage {
public:
    explicit ScopedPageLanguage(PageLanguage language);
    ~ScopedPageLanguage();
    ScopedPageLanguage(const ScopedPageLanguage&) = delete;
    ScopedPageLanguage& operator=(const ScopedPageLanguage&) = delete;

private:
    PageLanguage m_previous;
};

// "%7.3f 秒ミロン" of a ride, for the pages and their tests.
std::string ShownTime(uint32_t ms);
