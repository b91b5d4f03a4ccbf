// main_task.h -- one ride from the title to the result: waits for the host to start a run,
// zooms READY, gives GO, applies the player's presses, plays out the fall and the landing,
// hands the final time to the host and returns to the title. The only task that starts
// and ends a ride (rideStarted, fallen); runs last in every tick.
#pragma once

#include <cstdint>

inline constexpr int16_t kMainTaskPriority = 257;

enum class MainState : int16_t { Title, Ready, Ride, FallRight, FallLeft, Landed, Result, End };

struct MainWork {
    float waitTimer;      // 32-bit float: ticks of the fall, landing and result states
    float captionTimer;   // 32-bit float: zoom and display time of READY/GO!
    uint16_t animCounter; // ticks since the rider's idle frame last changed
    uint8_t animFrame;    // the rider's idle frame, 0 or 1
};

// Ticks the landed rider lies before his picture changes, and again before the result.
inline constexpr float kLandedTicks = 120.0f;

// Creates MainTask in Title. Called once by SetUpGame, before the other tasks.
void CreateMainTask();

// The states of MainTask.
void Title();
void Ready();
void Ride();
void FallRight();
void FallLeft();
void Landed();
void Result();
