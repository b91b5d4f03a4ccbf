// press_rules.h -- the rapid-fire rules as MainTask applies them: the ride's rules
// (ride/ride_rules.h) on the game's state, with this tick's presses from the framework's
// flags and the draws from the main thread's generator. Applied once per Ride tick, after
// the bull's push of the same tick.
#pragma once

#include "ride/ride_rules.h"

#include <cstdint>

// The lean after a right press: +2 when already leaning right, +1 from 0 or -1, and from
// -2 or further left +1 or +2 at random.
int16_t TiltAfterRightPress(int16_t tilt);

// The mirror image for the left button.
int16_t TiltAfterLeftPress(int16_t tilt);

// Applies this tick's presses to g_rodeo.tilt, right first, then left.
void ApplyTickPresses();

// A lean beyond +-4 is a fall: clamps tilt to +-4, sets fallen, returns true.
bool CheckFall();
