// replay_press_rate.h -- how fast a replay's presses come: the most presses of each button
// within any one second of the ride clock. A person's fingers are bounded, a program's are
// not, so the ranking server refuses a ride whose presses come faster than a person's can.
// The clock is the ride's own (16 ms a tick, still while paused), so the figure is the same
// however the frames were paced.
#pragma once

#include "replay/replay.h"

#include <cstdint>

// A window of the ride clock, in ms: presses at clock times t and u lie in one second when
// |t - u| < 1000.
inline constexpr uint32_t kPressWindowMs = 1000;

struct ReplayPressRate {
    uint32_t right = 0; // the most right presses within any second
    uint32_t left = 0;  // the most left presses within any second
};

// Every press of the replay counts, at the ride clock of its pass.
ReplayPressRate MostPressesInASecond(const Replay& replay);
