#include "ranking_json.h"

#include "html_escape.h"
#include "ranking_page.h"

std::string RankingJson(const std::vector<RankedRide>& top, int64_t count)
{
    std::string out = "{\"unit\":" + JsonString(kScoreUnit) + ",\"count\":" +
                      std::to_string(count) + ",\"rides\":[";
    for (size_t i = 0; i < top.size(); ++i) {
        const RankedRide& row = top[i];
        if (i > 0)
            out += ',';
        out += "{\"place\":" + std::to_string(row.place) + ",\"name\":" +
               JsonString(row.ride.name) + ",\"timeMs\":" + std::to_string(row.ride.timeMs) +
               ",\"timeText\":" + JsonString(TimeText(row.ride.timeMs)) +
               ",\"registeredMs\":" + std::to_string(row.ride.registeredMs) + "}";
    }
    out += "]}\n";
    return out;
}
