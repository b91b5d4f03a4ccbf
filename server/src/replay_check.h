// replay_check.h -- the only code on the server that believes a ride: a replay sent beside a
// score message is read with the game's replay reader and played back with the game's own
// rules (src/replay, src/ride: no second copy of either), and vouches for the message's ride
// only when all of these hold:
//   - it reads cleanly: the format, the version, the product code and the checksum;
//   - its install token and final time are the message's;
//   - it starts from a state the game can be in when a ride starts;
//   - played back, it gives its own final time, pass count and fall side. Tolerance: none.
//     The ride time is counted on the ride clock (16 ms a tick, still while paused), so the
//     final time is 16 ms times the ticks from GO to the one after the fall, exactly, in the
//     game and in the playback alike; nothing is left to tolerate;
//   - no button is pressed more often than the limit within any second of the ride clock.
#pragma once

#include "ride_store.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct ReplayLimits {
    // The most presses of one button within any second (the README says why 20). A tick
    // sees at most one press of a button, so 63 or more is no limit at all.
    uint32_t maxPressesPerSecond = 20;
    bool required = false; // unverified rides are refused
};

// Larger replays are refused before they are read (and by the HTTP layer before they are
// held: the route's body limit). The bull's bucks stop coming faster at about 15 a second; a
// rider who answers every one of them writes about 930 bytes a minute and can go on (a
// person's ride, slower, about 400). 64 KiB holds an hour of that, past any ride a person
// has, and is the most the game fetches of a replay, so every kept replay can be watched. The
// format's own bound, 4,000,000 passes (about 17 hours), would be about 1 MB at that pace.
inline constexpr size_t kMaxReplayBytes = 64 * 1024;

// What refusals.h says for each.
enum class ReplayError {
    None,
    Missing,      // no replay in the request
    TooLarge,     // more than kMaxReplayBytes
    Unreadable,   // the reader refused it: truncated, damaged, another version or product
    OtherToken,   // another install token than the message's
    OtherTime,    // another final time than the message's
    IllegalStart, // a start the game cannot be in
    PlaysOtherwise, // played back, it does not give its own result
    TooFast,      // presses faster than the limit
    NoSuchReceipt,    // a receipt the server did not give, or no longer keeps
    OtherRide,        // a receipt given for another token or time than the message's
    Required,         // the server takes verified rides only, and none was sent
};

struct ReplayCheck {
    ReplayError error = ReplayError::None;
    std::string detail;  // the reader's or the player's reason, for the log and the answer
    std::string receipt; // when verified: the receipt (ReceiptOf)
};

// Checks `bytes` as the replay of `claimed` (its token and timeMs, from the sealed message).
ReplayCheck CheckSentReplay(std::span<const uint8_t> bytes, const Ride& claimed,
                            const ReplayLimits& limits);

// The receipt of a replay's bytes: 16 upper-case hexadecimal characters, the same for the
// same bytes, so a replay sent again gets the same receipt. It is not a secret: it only names
// a ride the server has played, and is taken only with that ride's message.
std::string ReceiptOf(std::span<const uint8_t> bytes);

// Whether text has the form of a receipt.
bool IsReceipt(const std::string& text);
