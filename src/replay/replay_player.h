// replay_player.h -- plays a replay through the ride's rules without display or sound: what
// the ranking server runs to believe a ride, and what the game runs before it shows one.
//
// What it guarantees: PlayReplay runs exactly the rules of ride_pass.h -- the ones the
// game's tasks run -- from the replay's start state with its inputs, pass by pass; its
// outcome depends on nothing but the replay (integer and IEEE single-precision arithmetic
// only, no clock, no allocation, no container order), so the same replay gives the same
// outcome on every build and processor. CheckReplay adds what a forged file could get
// wrong: a start the game cannot be in, and a result other than the one the inputs give.
#pragma once

#include "replay/replay.h"

#include <cstdint>

struct ReplayOutcome {
    bool over = false;         // the final time was taken within the replay's passes
    uint32_t finalMs = 0;      // the ride's final time (0 when not over)
    uint32_t passes = 0;       // passes run, up to the one that took the final time
    uint32_t fallPass = 0;     // the pass (1-based) in which the rider fell; 0 when he did not
    RideFallSide fallSide = RideFallSide::None;
    uint32_t presses = 0;      // button presses applied (both buttons, every pass)
    uint32_t pauseCount = 0;   // pauses, each followed by a resume pass
    uint32_t pausedMs = 0;     // their lengths added up
};

// Runs the replay's passes from its start state; stops at the pass that takes the final time.
ReplayOutcome PlayReplay(const Replay& replay);

// nullptr when the replay's start is one the game can be in and playing it ends exactly at
// its last pass with its final time and fall side; otherwise why not. `outcome` (optional)
// gets what playing gave.
const char* CheckReplay(const Replay& replay, ReplayOutcome* outcome = nullptr);
