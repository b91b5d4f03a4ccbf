// ranking_json.h -- the ranking as JSON, for anyone who builds on it (GET /api/ranking).
//   {"unit": "秒ミロン", "count": <rows in the ranking>,
//    "rides": [{"place": 1, "name": "...", "timeMs": 12345, "timeText": " 12.345",
//               "registeredMs": <ms since 1970>}, ...]}   longest first, at most 100.
// Tokens are never shown: a token is all it takes to send rides in a player's name.
#pragma once

#include "ride_store.h"

#include <cstdint>
#include <string>
#include <vector>

std::string RankingJson(const std::vector<RankedRide>& top, int64_t count);
