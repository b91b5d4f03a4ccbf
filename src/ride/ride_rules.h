// ride_rules.h -- the ride's rules: everything that decides a ride, and nothing else. No
// platform, no drawing, no sound, no clock of its own: the game's tasks call these at their
// places in the tick and draw from the state they leave; the replay player and the ranking
// server run them through RidePass (ride_pass.h) in the same order.
//
// Determinism: the floats are IEEE single precision, every operation rounded as written.
// The build forbids contraction into fused multiply-adds (-ffp-contract=off) and fast-math;
// the ride time comes from the ride clock (16 ms a tick of the frame step), never from the
// wall clock, and the random draws from RideRandom. So the same start state and inputs give
// the same ride on every build and processor.
#pragma once

#include "ride/ride_input.h"
#include "ride/ride_random.h"

#include <cfloat>
#include <cstdint>
#include <limits>

#if defined(__FAST_MATH__)
#error "the ride's rules need IEEE arithmetic as written: build them without -ffast-math"
#endif
#if FLT_EVAL_METHOD != 0
#error "the ride's rules need floats evaluated in single precision (SSE or NEON, not x87)"
#endif
static_assert(std::numeric_limits<float>::is_iec559, "the ride's rules need IEEE floats");

// The game-wide variables that decide a ride (the game's RodeoState adds what it draws).
struct RideVars {
    float speed = 0;          // 32-bit float: difficulty; scales every rate of bull and background
    int16_t tilt = 0;         // rider's lean, -4 (far left) .. 0 upright .. +4 (far right)
    float pitch = 0;          // 32-bit float: bull's body angle, +3.75 rearing .. -3.75 kicking
    bool rideStarted = false; // after GO: the ride clock runs
    bool fallen = false;      // the rider has fallen in this ride
    uint32_t startTick = 0;   // ride clock ms from which the ride time counts
    uint32_t elapsedMs = 0;   // ride time shown by the digits
    uint32_t finalMs = 0;     // the ride's final time; 0 until taken
};

inline constexpr int16_t kMaxTilt = 4;      // beyond this the rider falls
inline constexpr uint32_t kRideTickMs = 16; // the ride clock moves on this much a tick
inline constexpr float kStartSpeed = 0.1f;
inline constexpr float kFastStartSpeed = 1.0f; // R held when the ride starts
inline constexpr float kFullPitch = 3.75f;
inline constexpr float kPushPitch = 3.5f; // the height of a buck: the rider is pushed here

// The bull's phases, numbered as the bull task's states.
enum class RideBullPhase : int16_t { Idle, RearUp, RearDown, KickUp, KickDown };

// ---- The start: the Title tick that starts a ride (after the other tasks have run).
// Upright rider, standing bull, a slow bull (or a fast one when R is held), no time yet.
void RideStart(RideVars& v, bool fastBull);

// ---- The bull: first in every tick.
// Idle ticks between bucks at this speed: trunc(40 - 80 x speed), at least 1.
int RideBuckWait(float speed);
// An idle tick: pitch back to 0; during a ride (after GO, before the fall) the tick is
// counted and, once more than the wait have passed, a buck begins: RearUp or KickUp at
// random. Returns the phase for the next tick (Idle when no buck begins).
RideBullPhase RideBullIdle(RideVars& v, RideRandom& random, uint16_t& buckCounter);
struct RideBuckTick {
    RideBullPhase next; // the phase for the next tick
    bool moved;         // false: the ride had stopped, the buck ended at once, pitch untouched
};
// A tick of a buck phase: pitch moves by speed towards the phase's limit; at the height of a
// rear or kick the rider is pushed and the bull turns back; back at 0 it is idle again.
RideBuckTick RideBuckStep(RideVars& v, RideBullPhase phase);
// The push at the height of a buck: from upright +1 after a rear and -1 after a kick,
// otherwise one further away from upright.
void RidePushRider(RideVars& v, RideBullPhase buck);

// ---- The background, after the bull: speed grows a little every tick until the fall.
void RideSpeedUp(RideVars& v);

// ---- The ride clock, before the main flow. clockMs is the pass's time on the ride clock.
// Counts from GO; the final time is taken one tick after the fall.
void RideClockTick(RideVars& v, uint32_t clockMs);
// The ride clock after a pass: a tick moves it on by 16 ms, the resume pass does not.
uint32_t RideClockAfterPass(uint32_t clockMs, RideInput input);

// ---- The main flow, last in every tick.
// A Ready tick's caption timer step (the caption is drawn with the new value).
void RideReadyCaption(float& captionTimer);
// After the caption is drawn: true when GO is given now (the ride starts, the timer restarts).
bool RideGoNow(RideVars& v, float& captionTimer);
// The lean after a press: towards the pressed side +2 when already leaning that way, +1
// from upright or one unit the other way, and +1 or +2 at random from two or more units out.
int16_t RideTiltAfterRightPress(int16_t tilt, RideRandom& random);
int16_t RideTiltAfterLeftPress(int16_t tilt, RideRandom& random);
// A Ride tick's presses: right first, then left; many presses within a tick count as one.
void RideApplyPresses(RideVars& v, RideRandom& random, RideInput input);
// A lean beyond +-4 is a fall: clamps tilt to +-4, sets fallen, returns true.
bool RideCheckFall(RideVars& v);
