// replay.h -- one ride kept as its inputs: who rode it (game version, product code, install
// token), the state the ride started from, the input of every pass from the start to the
// pass that took the final time, and the result. The file form is replay_writer.h and
// replay_reader.h; replay_player.h runs one through the ride's rules.
#pragma once

#include "ride/ride_input.h"
#include "ride/ride_pass.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The replay format this code writes and reads; a file of a higher number is refused.
inline constexpr uint16_t kReplayFormatVersion = 1;
// Texts are at most this many bytes.
inline constexpr size_t kReplayMaxTextBytes = 16;
// A ride of more passes than this (about 17 hours) is not a ride the game can record.
inline constexpr uint32_t kReplayMaxPasses = 4'000'000;

// A pass with an input other than "no press".
struct ReplayEvent {
    uint32_t pass = 0;    // 0-based index among the passes from the start
    RideInput input;      // never 0
    uint32_t pauseMs = 0; // a resume pass: the length of the pause before it, ms
    friend bool operator==(const ReplayEvent&, const ReplayEvent&) = default;
};

struct Replay {
    std::string gameVersion;            // "1.00"
    std::string productCode;            // "MX100"
    std::array<uint8_t, 8> token = {};  // the install token, as the record keeps it

    RideStartState start;
    // Drawing only: where the bull's trot animation stood, so that a watched ride shows
    // the same frames.
    uint8_t bullFrame = 0;        // 0 or 1
    uint16_t bullAnimCounter = 0; // ticks since the trot frame changed, at most 20

    std::vector<ReplayEvent> events; // in pass order, each pass at most once
    uint32_t passCount = 0;          // passes from the start to the one that took finalMs
    uint32_t finalMs = 0;            // the ride's final time
    RideFallSide fallSide = RideFallSide::None;

    friend bool operator==(const Replay&, const Replay&) = default;
};
