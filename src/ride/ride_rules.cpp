#include "ride/ride_rules.h"

#include <iterator>

namespace {

constexpr float kBuckWaitTicks = 40.0f;
constexpr float kBuckWaitPerSpeed = 80.0f;
constexpr int kMinBuckWait = 1;
constexpr float kSpeedGrowth = 0.0003f; // per tick
constexpr float kCaptionStep = 0.04f;   // per tick
constexpr float kGoAfter = 4.0f;        // caption timer at GO

// One phase of a buck: each tick pitch moves by speed in `direction` and stops at `limit`;
// once it reaches `turn` the phase hands over to `next`, pushing the rider at the height.
struct BuckPhase {
    RideBullPhase phase;
    float direction; // +1 pitch grows, -1 it falls
    float limit;
    float turn;
    bool pushesRider;
    RideBullPhase next;
};
constexpr BuckPhase kBuckPhases[] = {
    {RideBullPhase::RearUp, 1.0f, kFullPitch, kPushPitch, true, RideBullPhase::RearDown},
    {RideBullPhase::RearDown, -1.0f, 0.0f, 0.0f, false, RideBullPhase::Idle},
    {RideBullPhase::KickUp, -1.0f, -kFullPitch, -kPushPitch, true, RideBullPhase::KickDown},
    {RideBullPhase::KickDown, 1.0f, 0.0f, 0.0f, false, RideBullPhase::Idle},
};

constexpr bool PhasesInOrder()
{
    for (int i = 0; i < static_cast<int>(std::size(kBuckPhases)); ++i)
        if (static_cast<int>(kBuckPhases[i].phase) != static_cast<int>(RideBullPhase::RearUp) + i)
            return false;
    return true;
}
static_assert(PhasesInOrder(), "kBuckPhases: one row per buck phase, in phase order");

// Whether pitch has come to `mark`, moving in the phase's direction.
bool Reached(const BuckPhase& phase, float pitch, float mark)
{
    return phase.direction > 0 ? pitch >= mark : pitch <= mark;
}

} // namespace

void RideStart(RideVars& v, bool fastBull)
{
    v.tilt = 0;
    v.pitch = 0;
    v.speed = fastBull ? kFastStartSpeed : kStartSpeed;
    v.elapsedMs = 0;
    v.finalMs = 0;
}

int RideBuckWait(float speed)
{
    const int wait = static_cast<int>(kBuckWaitTicks - kBuckWaitPerSpeed * speed);
    return wait < kMinBuckWait ? kMinBuckWait : wait;
}

RideBullPhase RideBullIdle(RideVars& v, RideRandom& random, uint16_t& buckCounter)
{
    v.pitch = 0;
    if (!v.rideStarted || v.fallen)
        return RideBullPhase::Idle;
    buckCounter += 1;
    if (buckCounter <= RideBuckWait(v.speed))
        return RideBullPhase::Idle;
    buckCounter = 0;
    return random.draw(0, 1) == 1 ? RideBullPhase::RearUp : RideBullPhase::KickUp;
}

RideBuckTick RideBuckStep(RideVars& v, RideBullPhase phase)
{
    // A buck under way ends at once when the ride stops (not when the rider falls).
    if (!v.rideStarted)
        return {RideBullPhase::Idle, false};
    const BuckPhase& p =
        kBuckPhases[static_cast<int>(phase) - static_cast<int>(RideBullPhase::RearUp)];
    v.pitch += p.direction * v.speed;
    if (Reached(p, v.pitch, p.limit))
        v.pitch = p.limit;
    if (!Reached(p, v.pitch, p.turn))
        return {phase, true};
    if (p.pushesRider)
        RidePushRider(v, p.phase);
    return {p.next, true};
}

void RidePushRider(RideVars& v, RideBullPhase buck)
{
    if (v.tilt == 0)
        v.tilt = buck == RideBullPhase::RearUp ? 1 : -1;
    else
        v.tilt += v.tilt > 0 ? 1 : -1;
}

void RideSpeedUp(RideVars& v)
{
    if (!v.fallen)
        v.speed += kSpeedGrowth;
}

void RideClockTick(RideVars& v, uint32_t clockMs)
{
    // The fall was seen by the main flow in the previous tick, after the clock had run: the
    // final time is one tick longer than the last time shown during the ride.
    if (v.fallen) {
        if (v.finalMs == 0)
            v.finalMs = clockMs - v.startTick;
        v.elapsedMs = v.finalMs;
        return;
    }
    if (!v.rideStarted) {
        v.startTick = clockMs;
        v.elapsedMs = 0;
    } else {
        v.elapsedMs = clockMs - v.startTick;
    }
}

uint32_t RideClockAfterPass(uint32_t clockMs, RideInput input)
{
    return input.resumePass() ? clockMs : clockMs + kRideTickMs;
}

void RideReadyCaption(float& captionTimer) { captionTimer += kCaptionStep; }

bool RideGoNow(RideVars& v, float& captionTimer)
{
    if (!(captionTimer > kGoAfter))
        return false;
    captionTimer = 0;
    v.rideStarted = true;
    return true;
}

int16_t RideTiltAfterRightPress(int16_t tilt, RideRandom& random)
{
    if (tilt > 0)
        return static_cast<int16_t>(tilt + 2);
    if (tilt == 0 || tilt == -1)
        return static_cast<int16_t>(tilt + 1);
    return static_cast<int16_t>(tilt + (random.draw(0, 1) == 1 ? 2 : 1));
}

int16_t RideTiltAfterLeftPress(int16_t tilt, RideRandom& random)
{
    if (tilt < 0)
        return static_cast<int16_t>(tilt - 2);
    if (tilt == 0 || tilt == 1)
        return static_cast<int16_t>(tilt - 1);
    return static_cast<int16_t>(tilt - (random.draw(0, 1) == 1 ? 2 : 1));
}

void RideApplyPresses(RideVars& v, RideRandom& random, RideInput input)
{
    if (input.right())
        v.tilt = RideTiltAfterRightPress(v.tilt, random);
    if (input.left())
        v.tilt = RideTiltAfterLeftPress(v.tilt, random);
}

bool RideCheckFall(RideVars& v)
{
    if (v.tilt > kMaxTilt) {
        v.tilt = kMaxTilt;
        v.fallen = true;
        return true;
    }
    if (v.tilt < -kMaxTilt) {
        v.tilt = -kMaxTilt;
        v.fallen = true;
        return true;
    }
    return false;
}
