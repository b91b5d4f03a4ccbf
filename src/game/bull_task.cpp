#include "game/bull_task.h"

#include "framework/mg_services.h"
#include "game/dust_task.h"
#include "game/idle_frame.h"
#include "game/rider_pose.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/sprite.h"
#include "platform/clock.h"

#include <iterator>

namespace {

constexpr MgStateFn kBullStates[] = {BullIdle, RearUp, RearDown, KickUp, KickDown, mgTaskEnd};

// Cow sheet: frame k at (0, 196k)-(216, 196k + 195). 0, 1 trot; 2..5 rear; 6..9 kick.
constexpr int kBullFramePitch = 196;
constexpr int kBullFrameWidth = 216;
constexpr int kBullFrameHeight = 195;
constexpr int kFirstRearFrame = 2;
constexpr int kFirstKickFrame = 6;

constexpr platform::Rect kSnortFrame0 = {0, 564, 47, 599};
constexpr int kSnortFramePitch = 48;
constexpr int kSnortX = 99;
constexpr int kSnortY = 266;

constexpr float kFullPitch = 3.75f;
constexpr float kPushPitch = 3.5f; // the height of a buck: the rider is pushed here

// Trotting: the strip scrolls by speed x 5 a tick. After a fall the bull runs off by
// speed x 2.5 x 3 a tick (two roundings, as the ride's timings were made with) up to 400.
constexpr float kTrotScrollRate = 5.0f;
constexpr float kRunOffRate = 2.5f;
constexpr float kRunOffSteps = 3.0f;
constexpr float kMaxRunOff = 400.0f;

// The snort puffs move 6 pixels left and 3 up on the second trot frame.
constexpr float kSnortShiftX = 6.0f;
constexpr int kSnortRiseY = 3;

// Idle ticks between bucks: trunc(40 - 80 x speed), at least 1.
constexpr float kBuckWaitTicks = 40.0f;
constexpr float kBuckWaitPerSpeed = 80.0f;
constexpr int kMinBuckWait = 1;

// During a buck the strip slows to (4 - lift) x speed x 1.25 pixels a tick and the
// background shakes down by lift x speed x 4.
constexpr float kBuckScrollBase = 4.0f;
constexpr float kBuckScrollRate = 1.25f;
constexpr float kBounceRate = 4.0f;

constexpr int kDustY = 240;

// The two kinds of buck mirror each other: both are worked in the lift, the pitch seen
// from the buck's own side (rear: pitch, kick: -pitch), which rises from 0 to 3.75.
struct BuckSide {
    float sign;           // lift = sign x pitch
    int firstFrame;       // the body frame at lift 0..1
    int dustX;            // where its dust cloud rises
    BullState firstPhase; // the phase that begins it
};
constexpr BuckSide kRear = {1.0f, kFirstRearFrame, 100, BullState::RearUp};
constexpr BuckSide kKick = {-1.0f, kFirstKickFrame, 220, BullState::KickUp};

// One phase of a buck: each tick pitch moves by speed in `direction` and stops at `limit`;
// once it reaches `turn` the phase hands over to `next`, pushing the rider at the height.
struct BuckPhase {
    BullState state;
    const BuckSide& side;
    float direction; // +1 pitch grows, -1 it falls
    float limit;
    float turn;
    bool pushesRider;
    BullState next;
};
constexpr BuckPhase kBuckPhases[] = {
    {BullState::RearUp, kRear, 1.0f, kFullPitch, kPushPitch, true, BullState::RearDown},
    {BullState::RearDown, kRear, -1.0f, 0.0f, 0.0f, false, BullState::BullIdle},
    {BullState::KickUp, kKick, -1.0f, -kFullPitch, -kPushPitch, true, BullState::KickDown},
    {BullState::KickDown, kKick, 1.0f, 0.0f, 0.0f, false, BullState::BullIdle},
};

constexpr bool PhasesInStateOrder()
{
    for (int i = 0; i < static_cast<int>(std::size(kBuckPhases)); ++i) {
        if (static_cast<int>(kBuckPhases[i].state) != static_cast<int>(BullState::RearUp) + i)
            return false;
    }
    return true;
}
static_assert(PhasesInStateOrder(), "kBuckPhases: one row per buck state, in state order");

const BuckPhase& PhaseOf(BullState buckState)
{
    return kBuckPhases[static_cast<int>(buckState) - static_cast<int>(BullState::RearUp)];
}

// Whether pitch has come to `mark`, moving in the phase's direction.
bool Reached(const BuckPhase& phase, float mark)
{
    return phase.direction > 0 ? g_rodeo.pitch >= mark : g_rodeo.pitch <= mark;
}

// "nextBellowTick is not yet below now", read across the wraps of the 32-bit clock: a due
// time is set at most a second ahead, so it is still to come only while it lies within that
// second from now. A plain comparison would silence the bull for up to 49 days after a wrap;
// a signed difference would do so after 24 days on the title.
bool BellowPending(uint32_t nextBellowTick, uint32_t now)
{
    return nextBellowTick - now <= kBellowIntervalMs;
}

void ShowBullFrame(BullWork& work, int frame)
{
    work.bodySprite->sourceTop = kBullFramePitch * frame;
    work.bodySprite->sourceBottom = kBullFramePitch * frame + kBullFrameHeight;
}

void ShowBuck(BullWork& work, const BuckSide& side)
{
    const float lift = side.sign * g_rodeo.pitch;
    ShowBullFrame(work, static_cast<int>(lift) + side.firstFrame);
    g_rodeo.scroll -= (kBuckScrollBase - lift) * g_rodeo.speed * kBuckScrollRate;
    g_rodeo.bounce = lift * g_rodeo.speed * kBounceRate;
}

void RunBuckPhase(BullState state)
{
    // A buck under way ends at once when the ride stops (not when the rider falls).
    if (!g_rodeo.rideStarted) {
        SetCurrentState(BullState::BullIdle);
        return;
    }
    const BuckPhase& phase = PhaseOf(state);
    g_rodeo.pitch += phase.direction * g_rodeo.speed;
    if (Reached(phase, phase.limit))
        g_rodeo.pitch = phase.limit;
    ShowBuck(CurrentWork<BullWork>(), phase.side);
    if (!Reached(phase, phase.turn))
        return;
    if (phase.pushesRider)
        PushRider(phase.state);
    SetCurrentState(phase.next);
}

} // namespace

void CreateBullTask()
{
    BullWork* work = CreateGameTask<BullWork>(kBullStates, kBullTaskPriority);
    if (work == nullptr)
        return;

    work->bodySprite = klSpriteAddPlain(kBullSpritePriority, g_rodeo.bullSheet,
                                     {0, 0, kBullFrameWidth, kBullFrameHeight}, kBullRestX,
                                     kBullRestY, true);
    work->snortSprite = klSpriteAddPlain(kSnortSpritePriority, g_rodeo.partsSheet, kSnortFrame0,
                                      kSnortX, kSnortY, true);
}

void PushRider(BullState buck)
{
    if (g_rodeo.tilt == 0)
        g_rodeo.tilt = buck == BullState::RearUp ? 1 : -1;
    else
        g_rodeo.tilt += g_rodeo.tilt > 0 ? 1 : -1;
}

void BullIdle()
{
    BullWork& work = CurrentWork<BullWork>();

    if (IdleFrameFlips(work.animCounter, g_rodeo.speed))
        work.frame ^= 1;
    ShowBullFrame(work, work.frame);

    if (!g_rodeo.fallen) {
        g_rodeo.scroll -= g_rodeo.speed * kTrotScrollRate;
        work.runOff = 0;
    } else {
        work.runOff += g_rodeo.speed * kRunOffRate * kRunOffSteps;
        if (work.runOff > kMaxRunOff)
            work.runOff = kMaxRunOff;
    }
    g_rodeo.bounce = 0;

    work.bodySprite->x = static_cast<int>(kBullRestX - work.runOff);
    work.bodySprite->y = kBullRestY;

    SpriteNode* snort = work.snortSprite;
    snort->sourceLeft = kSnortFramePitch * work.frame;
    snort->sourceRight = kSnortFramePitch * work.frame + kSnortFrame0.width();
    snort->visible = g_rodeo.elapsedMs >= kSnortAfterMs ? 1 : 0;
    snort->x = static_cast<int>(kSnortX - work.runOff - kSnortShiftX * work.frame);
    snort->y = kSnortY - kSnortRiseY * work.frame;

    g_rodeo.pitch = 0;

    if (!g_rodeo.rideStarted || g_rodeo.fallen)
        return;

    work.buckCounter += 1;
    int threshold = static_cast<int>(kBuckWaitTicks - kBuckWaitPerSpeed * g_rodeo.speed);
    if (threshold < kMinBuckWait)
        threshold = kMinBuckWait;
    if (work.buckCounter <= threshold)
        return;

    work.buckCounter = 0;
    snort->visible = 0;
    const BuckSide& side = mgRandom(0, 1) == 1 ? kRear : kKick;
    SpawnDust(side.dustX, kDustY);
    SetCurrentState(side.firstPhase);

    const uint32_t now = platform::nowMs();
    if (!BellowPending(work.nextBellowTick, now)) {
        PlayGameSound(g_rodeo.bellowSound, false);
        work.nextBellowTick = now + kBellowIntervalMs;
    }
}

void RearUp() { RunBuckPhase(BullState::RearUp); }
void RearDown() { RunBuckPhase(BullState::RearDown); }
void KickUp() { RunBuckPhase(BullState::KickUp); }
void KickDown() { RunBuckPhase(BullState::KickDown); }
