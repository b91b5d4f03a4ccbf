// ride_pass.h -- one whole pass of the ride's rules without the game: the bull, the
// background, the ride clock and the main flow, in the order the game's tasks run them in a
// tick. The replay player and the ranking server run rides with it; the game's own tasks
// call the same rules (ride_rules.h) at their places, and the replay tests check that both
// leave the same state after every tick.
#pragma once

#include "ride/ride_rules.h"

#include <cstdint>

// What a ride's start leaves open: the rest of the state at the start is fixed by the rules.
struct RideStartState {
    bool fastBull = false;     // R was held: the bull starts at speed 1.0 instead of 0.1
    uint32_t randomState = 1;  // RideRandom's state after the starting tick
    uint16_t buckCounter = 0;  // the bull's idle ticks left over from the ride before
    RideBullPhase bullPhase = RideBullPhase::Idle; // a buck under way ends in the next tick
    friend bool operator==(const RideStartState&, const RideStartState&) = default;
};

// The highest count of idle ticks a ride can leave behind: the wait at the slowest speed a
// ride runs at (0.1), so no later start can find more.
inline constexpr uint16_t kMaxLeftoverBuckCount = 32;

// True when the game can be in this state as a ride starts; otherwise says why in `reason`.
bool RideStartIsLegal(const RideStartState& start, const char** reason);

enum class RideMainPhase : uint8_t { Ready, Ride, Fallen };
enum class RideFallSide : uint8_t { None, Right, Left };

// The deciding state of one ride from its starting tick on.
struct RideSim {
    RideVars vars;
    RideRandom random;
    uint16_t buckCounter = 0;
    RideBullPhase bull = RideBullPhase::Idle;
    RideMainPhase main = RideMainPhase::Ready;
    float captionTimer = 0;  // 32-bit float: READY's zoom; GO once it passes 4
    uint32_t clockMs = 0;    // the ride clock at the next pass
    uint32_t passes = 0;     // passes run since the start
    uint32_t fallPass = 0;   // the pass (1-based) in which the rider fell; 0 before
    RideFallSide fallSide = RideFallSide::None; // the side the lean passed 4 to
};

// The state right after the Title tick that starts a ride with `start`.
RideSim RideSimStart(const RideStartState& start);

// Runs one pass with `input`. Does nothing once the final time is taken.
void RidePass(RideSim& sim, RideInput input);

// The final time is taken: nothing that follows can change the ride's result.
inline bool RideIsOver(const RideSim& sim) { return sim.vars.finalMs != 0; }
