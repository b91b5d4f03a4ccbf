// score_intake.h -- the only code that turns what a browser sent into a ride: the score
// message ("Z" + the sealed hexadecimal text, unsealed by the records core, the same code the
// game seals with) and the rider's name. Everything is checked here before a store sees it;
// the seal is obfuscation, not a signature, so plausibility bounds stand in for trust.
#pragma once

#include "records/core/mg_info_record.h"
#include "ride_store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct IntakeLimits {
    uint32_t minRideMs = 500;     // shorter rides are not plausible
    uint32_t maxRideMs = 600'000; // nor are longer ones
};

// What each means to the log and the player: refusals.h.
enum class IntakeError {
    None,
    Missing,      // no message in the request
    Malformed,    // not "Z" + upper-case hexadecimal of a plausible length
    Tampered,     // the seal does not hold, or the layout inside does not
    OtherProduct, // a message of another game
    TimeMismatch, // the time text does not show the value
    Implausible,  // the value is outside the configured range
    BadToken,     // the install token cannot have been made by the game
    NameEmpty,
    NameTooLong,  // more than the game's 16 bytes of UTF-8
    NameInvalid,  // not UTF-8, or holds control, private-use or noncharacter code points
    NameDirection, // holds bidirectional controls, which reorder the row it is shown in
    NameInvisible, // nothing visible: only spaces, zero-width characters, joiners, fillers
};

// The message part of a query: the '&'-separated item that starts with 'Z' and has no '='
// ("?Z<hex>", as the game sends it, or "?lang=en&Z<hex>" behind a base URL with a query),
// without the 'Z'; nullopt when there is none.
std::optional<std::string_view> MessageOfQuery(std::string_view query);

struct ScoreIntake {
    IntakeError error = IntakeError::None;
    Ride ride; // token, timeMs, timeText (as "%7.3f"), registeredMs = nowMs; no name yet
};

// Reads a sealed message (without its 'Z'). nowMs: calendar ms, for the token's check and the
// registration time.
ScoreIntake ReadScoreMessage(std::string_view sealed, const IntakeLimits& limits, int64_t nowMs);

// The name as it will be stored (spaces around it removed), or an error.
IntakeError CheckName(std::string_view name, std::string* cleaned);

// A token as 16 upper-case hexadecimal characters, its bytes in the message's order (as the
// game's token file writes it): the key of a player's row.
std::string TokenText(const InstallToken& token);

// "%7.3f" seconds of a time in ms, as the game shows it.
std::string TimeText(uint32_t ms);
