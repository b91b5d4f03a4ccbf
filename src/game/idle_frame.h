// idle_frame.h -- the two-frame idle animation shared by the trotting bull and the swaying
// rider: the frame flips once more ticks than 20 - 20 x speed have passed since the last
// flip, so both move faster as the ride gets harder. Called once per tick by the state
// that shows the animation.
#pragma once

#include <cstdint>

// Counts one tick in `ticksSinceFlip`; true when the frame flips now (the count restarts).
bool IdleFrameFlips(uint16_t& ticksSinceFlip, float speed);
