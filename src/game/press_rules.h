// press_rules.h -- the rapid-fire rules: how a press of the right or left mouse button
// changes the rider's lean, and when the lean is a fall. Applied once per Ride tick by
// MainTask, after the bull's push of the same tick.
#pragma once

#include <cstdint>

inline constexpr int16_t kMaxTilt = 4; // beyond this the rider falls

// The lean after a right press: +2 when already leaning right, +1 from 0 or -1, and from
// -2 or further left +1 or +2 at random.
int16_t TiltAfterRightPress(int16_t tilt);

// The mirror image for the left button.
int16_t TiltAfterLeftPress(int16_t tilt);

// Applies this tick's presses to g_rodeo.tilt, right first, then left.
void ApplyTickPresses();

// A lean beyond +-4 is a fall: clamps tilt to +-4, sets fallen, returns true.
bool CheckFall();
