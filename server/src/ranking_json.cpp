/*
 * Writes the ranking and player views as JSON text by joining strings. Both answers begin with
 * Head and close the object it opens, and both write their rides through RideJson, so a ride has
 * the same fields everywhere.
 */
#include "ranking_json.h"

#include "html_escape.h"

namespace {

std::string RideJson(const RankedRide& row)
{
    return "{\"place\":" + std::to_string(row.place) + ",\"player\":" +
           JsonString(row.ride.publicId) + ",\"name\":" + JsonString(row.ride.name) +
           ",\"timeMs\":" + std::to_string(row.ride.timeMs) + ",\"timeText\":" +
           JsonString(TimeText(row.ride.timeMs)) + ",\"registeredMs\":" +
           std::to_string(row.ride.registeredMs) +
           ",\"verified\":" + (row.ride.verified ? "true" : "false") + "}";
}

std::string Head(int64_t total)
{
    // The object is left open: each caller appends its own fields and the closing brace.
    return "{\"unit\":" + JsonString(kScoreUnit) + ",\"count\":" + std::to_string(total);
}

} // namespace

std::string RankingJson(const RankingView& view)
{
    std::string out = Head(view.total);
    // A search names its prefix and no period.
    if (!view.query.search.empty())
        out += ",\"search\":" + JsonString(view.query.search);
    else
        out += ",\"period\":" + JsonString(PeriodWord(view.query.period));
    out += ",\"offset\":" + std::to_string(view.query.offset) +
           ",\"limit\":" + std::to_string(view.query.limit) + ",\"rides\":[";
    for (size_t i = 0; i < view.rows.size(); ++i)
        out += (i > 0 ? "," : "") + RideJson(view.rows[i]);
    return out + "]}\n";
}

std::string PlayerJson(const PlayerView& view)
{
    std::string out = Head(view.total) + ",\"ride\":" + RideJson(view.row) + ",\"periods\":{";
    for (size_t i = 0; i < view.periods.size(); ++i) {
        const PlayerView::InPeriod& in = view.periods[i];
        // A place of 0 means no ride in that period; the key stays, with null as its value.
        out += (i > 0 ? "," : "") + JsonString(PeriodWord(in.period)) + ":" +
               (in.best.place > 0 ? RideJson(in.best) : "null");
    }
    return out + "}}\n";
}
