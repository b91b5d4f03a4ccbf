// instance_message.h -- the only bytes that pass between two copies of the program: a later
// copy's request to the running one, and the running copy's one-line answer. Every request
// is read through decodeInstanceRequest, which checks each length and field and refuses the
// rest with a reason, so that nothing a local client sends can do more than the request says.
//
// A request, version 1:
//   bytes 0-3   "MGIR"
//   byte  4     version (1)
//   byte  5     flags: bit 0 come forward; the other bits are 0
//   bytes 6-7   the argument's length in bytes, little-endian, at most kMaxInstanceArgumentBytes
//   then        the argument, UTF-8 without NUL: the replay to watch (an absolute path or a
//               URL), or nothing
// The copies of the first release sent one bare line, "forward\n" (or "\n" to ask without
// coming forward); it is still read, as a request without a replay.
//
// The answer is one line: "ok\n" (done), "later\n" (taken, done when the ride under way is
// over) or "refused <reason>\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::uint8_t kInstanceMessageVersion = 1;
inline constexpr std::size_t kInstanceHeaderBytes = 8;
inline constexpr std::size_t kMaxInstanceArgumentBytes = 4096; // a path's longest on Linux
inline constexpr std::size_t kMaxInstanceAnswerBytes = 512;

struct InstanceRequest {
    bool bringForward = true;
    std::string replay; // empty: nothing to watch
    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The request's bytes; nullopt when its argument is longer than kMaxInstanceArgumentBytes
// or holds a NUL.
std::optional<std::string> encodeInstanceRequest(const InstanceRequest& request);

enum class InstanceRead {
    Incomplete, // the bytes so far begin a request; more are to come
    Complete,   // exactly one request
    Refused,    // not a request of this program, or a damaged one: `reason` says why
};
struct InstanceRequestRead {
    InstanceRead state = InstanceRead::Incomplete;
    InstanceRequest request;
    std::string reason;
};

// Reads everything received on one connection so far. A request's bytes may arrive in any
// number of pieces; a refusal comes as soon as the bytes show it (a length over the limit
// needs no more bytes).
InstanceRequestRead decodeInstanceRequest(std::string_view received);

enum class InstanceAnswerKind { Done, Later, Refused };
struct InstanceAnswer {
    InstanceAnswerKind kind = InstanceAnswerKind::Done;
    std::string reason; // for Refused: printable, one line
    friend bool operator==(const InstanceAnswer&, const InstanceAnswer&) = default;
};

// The answer's line; a reason is cut to fit kMaxInstanceAnswerBytes, control characters
// become '?'.
std::string encodeInstanceAnswer(const InstanceAnswer& answer);
// One line as received (with its '\n'); nullopt for anything else. A reason's control characters
// become '?', as when it was written.
std::optional<InstanceAnswer> decodeInstanceAnswer(std::string_view line);

} // namespace platform
