// ranking_json.h -- the ranking as JSON, for anyone who builds on it: the same views as the
// pages, with the same query (GET /api/ranking?page=N, ?offset=K&limit=L, ?period=, ?q=,
// ?player=).
//   {"unit": "秒ミロン", "count": <rows>, "period": "all", "offset": 0, "limit": 100,
//    "rides": [{"place": 1, "player": "<public id>", "name": "...", "timeMs": 12345,
//               "timeText": " 12.345", "registeredMs": <ms since 1970>}, ...]}
//   a search has "search": "<prefix>" in place of the period; a player is {"unit", "count",
//   "ride": {...}, "periods": {"today": {...} or null, "week": ...}}, each with its place there.
// Tokens are never shown: a token is all it takes to send rides in a player's name.
#pragma once

#include "ranking_page.h"

#include <string>

std::string RankingJson(const RankingView& view);
std::string PlayerJson(const PlayerView& view);
