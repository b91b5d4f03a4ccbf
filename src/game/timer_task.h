// timer_task.h -- the ride time: counts it from GO on the ride clock (which stands still
// while paused), and takes the final time one tick after the fall. The only code that writes
// startTick, elapsedMs and finalMs during a ride; runs every tick before MainTask.
#pragma once

#include <cstdint>

inline constexpr int16_t kTimerTaskPriority = 256;

// The clock keeps no state of its own: the ride clock is the framework's.
struct TimerWork {};

// Creates TimerTask. Called once by SetUpGame.
void CreateTimerTask();

// The one state of TimerTask.
void TimerTask();
