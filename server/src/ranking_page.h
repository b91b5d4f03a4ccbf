// ranking_page.h -- the server's HTML: the ranking (top rows, the player's own row marked and
// shown below the top when it is further down), the page that confirms a sent ride and asks
// for the rider's name, and the error pages. Texts in Traditional Chinese with English beside
// them; times as the game shows them. Plain HTML with inline style: no script is needed.
// Every text from a player or a database passes through HtmlEscape.
#pragma once

#include "ride_store.h"
#include "score_intake.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kRankingPath = "/cgi-bin/ranking/rdiv.cgi";
inline constexpr const char* kApiPath = "/api/ranking";
inline constexpr const char* kHealthPath = "/healthz";
inline constexpr size_t kTopCount = 100;
inline constexpr const char* kScoreUnit = "秒ミロン";

enum class RankingNotice { None, Saved, Kept };

struct RankingView {
    std::vector<RankedRide> top;
    std::optional<RankedRide> own; // marked; listed after the top when its place is below it
    RankingNotice notice = RankingNotice::None;
};

struct ConfirmView {
    std::string sealed; // the message (without 'Z'), posted back with the name
    Ride ride;          // the sent ride
    int64_t place = 0;  // the place it would take now
    std::optional<RankedRide> best; // the player's row, when there is one
    std::string name;               // the name field's text
    IntakeError nameError = IntakeError::None; // shown above the form
};

std::string RankingPageHtml(const RankingView& view);
std::string ConfirmPageHtml(const ConfirmView& view);

// A page for a refused request. What went wrong in Chinese and English.
enum class PageError {
    RateLimited,
    Unavailable,
    Barred,
    NotFound,
    MethodNotAllowed,
};
std::string ErrorPageHtml(PageError error);
std::string IntakeErrorPageHtml(IntakeError error);

// "%7.3f 秒ミロン" of a ride, for the pages and their tests.
std::string ShownTime(uint32_t ms);
