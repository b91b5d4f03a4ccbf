#include "game/bull_task.h"

#include "framework/mg_services.h"
#include "game/dust_task.h"
#include "game/rider_pose.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/sprite.h"
#include "platform/clock.h"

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
constexpr float kMaxRunOff = 400.0f;

constexpr int kRearDustX = 100;
constexpr int kKickDustX = 220;
constexpr int kDustY = 240;

void ShowBullFrame(BullWork& work, int frame)
{
    work.bodySprite->sourceTop = kBullFramePitch * frame;
    work.bodySprite->sourceBottom = kBullFramePitch * frame + kBullFrameHeight;
}

// A buck under way ends at once when the ride stops (not when the rider falls).
bool AbortBuckIfRideStopped()
{
    if (g_rodeo.rideStarted)
        return false;
    SetCurrentState(BullState::BullIdle);
    return true;
}

void RearStep(BullWork& work)
{
    const int p = static_cast<int>(g_rodeo.pitch);
    ShowBullFrame(work, p + kFirstRearFrame);
    g_rodeo.scroll -= (4.0f - g_rodeo.pitch) * g_rodeo.speed * 1.25f;
    g_rodeo.bounce = g_rodeo.speed * g_rodeo.pitch * 4.0f;
}

void KickStep(BullWork& work)
{
    const int p = static_cast<int>(-g_rodeo.pitch);
    ShowBullFrame(work, p + kFirstKickFrame);
    g_rodeo.scroll -= (g_rodeo.pitch + 4.0f) * g_rodeo.speed * 1.25f;
    g_rodeo.bounce = -g_rodeo.pitch * g_rodeo.speed * 4.0f;
}

} // namespace

void CreateBullTask()
{
    BullWork* work = CreateGameTask<BullWork>(kBullStates, kBullTaskPriority);
    if (work == nullptr)
        return;

    work->bodySprite = AddGameSprite(kBullSpritePriority, g_rodeo.bullSheet,
                                     {0, 0, kBullFrameWidth, kBullFrameHeight}, kBullRestX,
                                     kBullRestY, true);
    work->snortSprite = AddGameSprite(kSnortSpritePriority, g_rodeo.partsSheet, kSnortFrame0,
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

    work.animCounter += 1;
    if (work.animCounter > 20.0f - 20.0f * g_rodeo.speed) {
        work.frame ^= 1;
        work.animCounter = 0;
    }
    ShowBullFrame(work, work.frame);

    if (!g_rodeo.fallen) {
        g_rodeo.scroll -= g_rodeo.speed * 5.0f;
        work.runOff = 0;
    } else {
        work.runOff += g_rodeo.speed * 2.5f * 3.0f;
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
    snort->x = static_cast<int>(kSnortX - work.runOff - 6.0f * work.frame);
    snort->y = kSnortY - 3 * work.frame;

    g_rodeo.pitch = 0;

    if (!g_rodeo.rideStarted || g_rodeo.fallen)
        return;

    work.buckCounter += 1;
    int threshold = static_cast<int>(40.0f - 80.0f * g_rodeo.speed);
    if (threshold < 1)
        threshold = 1;
    if (work.buckCounter <= threshold)
        return;

    work.buckCounter = 0;
    snort->visible = 0;
    if (mgRandom(0, 1) == 1) {
        SpawnDust(kRearDustX, kDustY);
        SetCurrentState(BullState::RearUp);
    } else {
        SpawnDust(kKickDustX, kDustY);
        SetCurrentState(BullState::KickUp);
    }

    const uint32_t now = platform::nowMs();
    if (work.nextBellowTick < now) {
        PlayGameSound(g_rodeo.bellowSound, false);
        work.nextBellowTick = now + kBellowIntervalMs;
    }
}

void RearUp()
{
    if (AbortBuckIfRideStopped())
        return;
    BullWork& work = CurrentWork<BullWork>();
    g_rodeo.pitch += g_rodeo.speed;
    if (g_rodeo.pitch >= kFullPitch)
        g_rodeo.pitch = kFullPitch;
    RearStep(work);
    if (g_rodeo.pitch >= kPushPitch) {
        PushRider(BullState::RearUp);
        SetCurrentState(BullState::RearDown);
    }
}

void RearDown()
{
    if (AbortBuckIfRideStopped())
        return;
    BullWork& work = CurrentWork<BullWork>();
    g_rodeo.pitch -= g_rodeo.speed;
    if (g_rodeo.pitch <= 0)
        g_rodeo.pitch = 0;
    RearStep(work);
    if (g_rodeo.pitch <= 0)
        SetCurrentState(BullState::BullIdle);
}

void KickUp()
{
    if (AbortBuckIfRideStopped())
        return;
    BullWork& work = CurrentWork<BullWork>();
    g_rodeo.pitch -= g_rodeo.speed;
    if (g_rodeo.pitch <= -kFullPitch)
        g_rodeo.pitch = -kFullPitch;
    KickStep(work);
    if (g_rodeo.pitch <= -kPushPitch) {
        PushRider(BullState::KickUp);
        SetCurrentState(BullState::KickDown);
    }
}

void KickDown()
{
    if (AbortBuckIfRideStopped())
        return;
    BullWork& work = CurrentWork<BullWork>();
    g_rodeo.pitch += g_rodeo.speed;
    if (g_rodeo.pitch >= 0)
        g_rodeo.pitch = 0;
    KickStep(work);
    if (g_rodeo.pitch >= 0)
        SetCurrentState(BullState::BullIdle);
}
