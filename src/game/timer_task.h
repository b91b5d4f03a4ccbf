// timer_task.h -- the ride clock: counts the ride time from GO with the game's pauses left
// out, and takes the final time one tick after the fall. The only code that writes
// startTick, elapsedMs and finalMs during a ride; runs every tick before MainTask.
#pragma once

#include <cstdint>

inline constexpr int16_t kTimerTaskPriority = 256;

struct TimerWork {
    uint32_t lastPauseLength; // stopTicks last taken over, ms
    uint32_t frozenTaken;     // MgContext::frozenMsTotal already left out of the ride, ms
};

// Creates TimerTask. Called once by SetUpGame.
void CreateTimerTask();

// The one state of TimerTask.
void TimerTask();
