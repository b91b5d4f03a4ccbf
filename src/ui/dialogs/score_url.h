// score_url.h -- where a sent score goes: the ranking URL (the build's default, or the one
// the player set for this run in the environment variable MG_RANKING_URL) with the sealed
// message placed in its query, before any fragment, so that the server receives it.
#pragma once

#include <string>

inline constexpr const char* kRankingUrlVariable = "MG_RANKING_URL";

// MG_RANKING_URL when it is set to an http(s) URL with a host (the rule of the typed URL),
// otherwise the string table's default. Read at each send.
std::string mgRankingBaseUrl();

// base + "?Z" + sealed; a base that already has a query gets "&Z" + sealed added to it; a
// fragment stays at the end, after the message (a browser never sends a fragment).
std::string mgPlaceScore(const std::string& base, const std::string& sealed);
