// ranking_query.h -- what a ranking request asks for, read from its query once for the page
// and the JSON alike: which rows (?page=N, or ?offset=K&limit=L, the limit capped), a name
// search (?q=), one player (?player=<public id>), and after a registration the row to mark
// (?mine=<public id>&notice=saved|kept); the period (?period=today|week, all time by default).
#pragma once

#include "periods.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

inline constexpr size_t kPageRows = 100;  // rows of a page, and the most a request may ask for
inline constexpr size_t kSearchRows = 20; // matches of a search page (each finds its place)

enum class RankingNotice { None, Saved, Kept };

struct RankingQuery {
    int64_t offset = 0;       // the first row's offset (0 for place 1)
    size_t limit = kPageRows; // rows asked for, 1..kPageRows
    std::string search;       // a name prefix; "" for the ranking itself
    std::string player;       // a public id; "" when no player is asked for
    std::string mine;         // the public id of the row to mark, or ""
    RankingNotice notice = RankingNotice::None;
    Period period = Period::AllTime; // a search and a player's page are of all time

    // The 1-based page that holds the first row, and whether offset and limit fall on pages.
    int64_t Page() const { return offset / static_cast<int64_t>(limit) + 1; }
    bool OnPages() const;
};

// nullopt when a number is not a whole number in range (a negative page, a limit of 0,
// text): the request gets a clear refusal rather than some other page.
std::optional<RankingQuery> ReadRankingQuery(const std::map<std::string, std::string>& form);

// The query (without '?') of a link to the same kind of view at another offset; "" for the
// first page of the plain ranking.
std::string QueryOf(const RankingQuery& query, int64_t offset);

// The 0-based offset of the page that holds a place, on pages of kPageRows.
int64_t PageOffsetOf(int64_t place);
