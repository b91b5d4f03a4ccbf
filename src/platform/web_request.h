// web_request.h -- the game's own small HTTP(S) exchanges (the best ride's replay sent to the
// ranking server, a replay fetched to be watched): the only code that talks to the network.
// Nothing here blocks: the answer is handed to `done` later, on the GUI thread, from the event
// loop. Only http and https URLs are asked; every exchange ends within its time limit, and an
// answer longer than its cap is cut off and reported as a failure, never read on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct WebAnswer {
    bool ok = false;           // an answer with status 200 within the limits
    int status = 0;            // the HTTP status; 0 when none came
    std::vector<uint8_t> body; // when ok (and for another status, as far as it was read)
    std::string error;         // when not ok: why, in one line
};

struct WebLimits {
    int timeoutMs = 3000;        // the whole exchange
    size_t maxAnswerBytes = 4096; // longer answers are failures
};

using WebDone = std::function<void(const WebAnswer&)>;

// POSTs `body` with `contentType` to url.
void postBytes(const std::string& url, std::vector<uint8_t> body, const std::string& contentType,
               const WebLimits& limits, WebDone done);

// GETs url.
void getBytes(const std::string& url, const WebLimits& limits, WebDone done);

} // namespace platform
