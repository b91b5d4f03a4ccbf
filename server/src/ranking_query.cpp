/*
 * Turns the decoded fields of a ranking request into a RankingQuery, and a RankingQuery back into
 * the text of a link. ReadRankingQuery takes the fields in a fixed order, because the search
 * decides the row limit and the limit decides what a page number means. QueryOf leaves out what
 * the reader fills in by default, so links stay short and read back to the same offset and limit.
 */
#include "ranking_query.h"

#include "html_escape.h"

#include <algorithm>
#include <charconv>

namespace {

// The furthest row a link may name: far beyond any table, within every store's integers.
constexpr int64_t kLastOffset = int64_t{1} << 40;

// A whole decimal number in [least, most] without sign or spaces; nullopt otherwise.
std::optional<int64_t> WholeNumber(const std::string& text, int64_t least, int64_t most)
{
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The stop check refuses "12a", of which from_chars reads only the 12; a number too large for
    // int64_t arrives as an error.
    if (text.empty() || error != std::errc() || stop != end || value < least || value > most)
        return std::nullopt;
    return value;
}

// The pointer leads into form and is null only when the key is absent, so "page=" yields an empty
// text and is refused as a number.
const std::string* Field(const std::map<std::string, std::string>& form, const char* key)
{
    const auto it = form.find(key);
    return it == form.end() ? nullptr : &it->second;
}

} // namespace

bool RankingQuery::OnPages() const
{
    return offset % static_cast<int64_t>(limit) == 0;
}

std::optional<RankingQuery> ReadRankingQuery(const std::map<std::string, std::string>& form)
{
    RankingQuery query;
    if (const std::string* search = Field(form, "q"))
        query.search = *search;
    if (!query.search.empty())
        query.limit = kSearchRows;
    if (const std::string* limit = Field(form, "limit")) {
        const auto value = WholeNumber(*limit, 1, 1'000'000);
        if (!value)
            return std::nullopt;
        // Asking for too much is capped, not refused: limit=500 gives 100 rows, or 20 in a search.
        query.limit = std::min<size_t>(static_cast<size_t>(*value), query.limit);
    }
    if (const std::string* page = Field(form, "page")) {
        const auto value = WholeNumber(*page, 1, kLastOffset);
        if (!value)
            return std::nullopt;
        // Needs the final limit: page=3 starts at offset 200 with 100 rows, at 40 with 20.
        query.offset = (*value - 1) * static_cast<int64_t>(query.limit);
    }
    if (const std::string* offset = Field(form, "offset")) {
        const auto value = WholeNumber(*offset, 0, kLastOffset);
        if (!value)
            return std::nullopt;
        // Read after page, so offset wins when both are sent.
        query.offset = *value;
    }
    if (const std::string* player = Field(form, "player"))
        query.player = *player;
    if (const std::string* mine = Field(form, "mine"))
        query.mine = *mine;
    if (const std::string* period = Field(form, "period")) {
        const std::optional<Period> named = PeriodNamed(*period);
        if (!named)
            return std::nullopt;
        query.period = *named;
    }
    if (const std::string* notice = Field(form, "notice")) {
        if (*notice == "saved")
            query.notice = RankingNotice::Saved;
        else if (*notice == "kept")
            query.notice = RankingNotice::Kept;
    }
    return query;
}

std::string QueryOf(const RankingQuery& query, int64_t offset)
{
    const size_t usual = query.search.empty() ? kPageRows : kSearchRows;
    std::string text = query.search.empty() ? "" : "q=" + UrlComponent(query.search);
    auto add = [&](const std::string& item) { text += (text.empty() ? "" : "&") + item; };
    if (query.period != Period::AllTime && query.search.empty())
        add(std::string("period=") + PeriodWord(query.period));
    // At 100 rows, offset 200 becomes page=3, while 250 falls between pages and needs offset and
    // limit.
    if (query.limit == usual && offset % static_cast<int64_t>(query.limit) == 0) {
        const int64_t page = offset / static_cast<int64_t>(query.limit) + 1;
        if (page > 1)
            add("page=" + std::to_string(page));
    } else {
        add("offset=" + std::to_string(offset));
        add("limit=" + std::to_string(query.limit));
    }
    return text;
}

int64_t PageOffsetOf(int64_t place)
{
    const int64_t rows = static_cast<int64_t>(kPageRows);
    // Place 100 gives 0 and place 101 gives 100.
    return place < 1 ? 0 : (place - 1) / rows * rows;
}
