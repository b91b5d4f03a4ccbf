// replay_upload.h -- "寄出" with the best ride's replay. The replay goes first, by POST to the
// replay path beside the ranking URL ("…/replay" in place of "…/rdiv.cgi", with the same
// query, so the server can match it against the sealed message); the browser is opened when
// the server has answered. With a receipt the URL gets it as one more query item after the
// message; offline, from a server without that path, on any refusal, or with no answer within
// kReplayUploadMs, the plain URL is opened, as without a replay. The GUI goes on meanwhile.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr int kReplayUploadMs = 3000;
inline constexpr const char* kReceiptItem = "receipt";

// Where the replay of a score URL goes; "" when the URL is not a web URL.
std::string mgReplayUploadUrl(const std::string& scoreUrl);

// The score URL with "receipt=<receipt>" after its last query item, before any fragment.
std::string mgAddReceipt(const std::string& scoreUrl, const std::string& receipt);

// Whether a server's answer is a receipt: one line of 16 upper-case hexadecimal characters.
bool mgIsReceiptAnswer(const std::vector<uint8_t>& answer, std::string* receipt);

// Sends `replay`, then opens the browser on scoreUrl (with the receipt when there is one).
// `failed` (optional) hears why the replay was not taken; the score is sent anyway.
// `open` opens a URL (the browser by default; tests catch it).
void mgSendScoreWithReplay(const std::string& scoreUrl, std::vector<uint8_t> replay,
                           std::function<void(const std::string& why)> failed,
                           std::function<void(const std::string& url)> open = {},
                           int timeoutMs = kReplayUploadMs);
