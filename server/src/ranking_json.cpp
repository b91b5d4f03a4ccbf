#include "ranking_json.h"

#include "html_escape.h"

namespace {

std::string RideJson(const RankedRide& row)
{
    return "{\"place\":" + std::to_string(row.place) + ",\"player\":" +
           JsonString(row.ride.publicId) + ",\"name\":" + JsonString(row.ride.name) +
           ",\"timeMs\":" + std::to_string(row.ride.timeMs) + ",\"timeText\":" +
           JsonString(TimeText(row.ride.timeMs)) + ",\"registeredMs\":" +
           std::to_string(row.ride.registeredMs) + "}";
}

std::string Head(int64_t total)
{
    return "{\"unit\":" + JsonString(kScoreUnit) + ",\"count\":" + std::to_string(total);
}

} // namespace

std::string RankingJson(const RankingView& view)
{
    std::string out = Head(view.total);
    if (!view.query.search.empty())
        out += ",\"search\":" + JsonString(view.query.search);
    out += ",\"offset\":" + std::to_string(view.query.offset) +
           ",\"limit\":" + std::to_string(view.query.limit) + ",\"rides\":[";
    for (size_t i = 0; i < view.rows.size(); ++i)
        out += (i > 0 ? "," : "") + RideJson(view.rows[i]);
    return out + "]}\n";
}

std::string PlayerJson(const PlayerView& view)
{
    return Head(view.total) + ",\"ride\":" + RideJson(view.row) + "}\n";
}
