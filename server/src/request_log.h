// request_log.h -- the server's one line per request, on stderr:
//   2026-12-19T06:30:00.123Z 127.0.0.1 GET /cgi-bin/ranking/rdiv.cgi?[212] 200 1554 0.42ms
// the time (ISO 8601, UTC), the client (behind a trusted proxy "client via proxy"), method, path (control bytes, spaces and backslashes
// escaped as \xHH; the query only by its size), status, body bytes and time, then the cause
// of a refusal or of a 5xx in quotes. "-" stands for what a refused request never sent.
#pragma once

#include "http_server.h"

#include <cstdint>
#include <string>

// client: the address the request counts for (the peer, or the one a trusted proxy named).
std::string RequestLogLine(const HttpRequest& request, const HttpResponse& response, double ms,
                           int64_t calendarMs, const std::string& client);
