#include "game/main_task.h"

#include "framework/mg_host.h"
#include "game/idle_frame.h"
#include "game/press_rules.h"
#include "game/ride_recording.h"
#include "game/rider_pose.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/media_types.h"
#include "media/sprite.h"
#include "platform/keyboard.h"

#include <cstdio>

namespace {

constexpr StateRow<MainState> kMainStateRows[] = {
    {MainState::Title, Title},       {MainState::Ready, Ready},
    {MainState::Ride, Ride},         {MainState::FallRight, FallRight},
    {MainState::FallLeft, FallLeft}, {MainState::Landed, Landed},
    {MainState::Result, Result},     {MainState::End, mgTaskEnd},
};
static_assert(StatesFollowEnum(kMainStateRows), "kMainStateRows: one row per MainState, in order");
constexpr auto kMainStates = StateTable(kMainStateRows);

// Caption: READY and GO! on the parts sheet, zoomed to 364 x 56 around the centre.
constexpr int kReadyTop = 369;
constexpr int kReadyBottom = 425;
constexpr int kGoTop = 426;
constexpr int kGoBottom = 482;
constexpr float kCaptionWidth = 364.0f;
constexpr float kCaptionHeight = 56.0f;
constexpr float kCaptionStep = 0.04f; // per Ride tick, as READY's zoom counts
constexpr float kGoShownFor = 1.5f;   // caption timer when GO! disappears

// Falling: three frames per side, then the lying frame; the upper half of the lying frame,
// drawn at twice its height, shows the rider raising himself.
struct FallFrames {
    int top;
    int bottom;
    platform::Rect lying;
    int lyingHalfBottom;
};
constexpr FallFrames kFallRight = {345, 441, {0, 442, 122, 538}, 490};
constexpr FallFrames kFallLeft = {539, 623, {0, 624, 122, 708}, 666};
constexpr int kFallFramePitch = 123;
constexpr int kFallFrameWidth = 122;
constexpr int kLastFallFrame = 2;
constexpr float kFallPerTick = 3.0f;  // pixels
constexpr float kFallTimerStep = 0.1f;
constexpr float kGroundY = 200.0f;
constexpr float kLyingDrop = 20.0f;   // the lying frame sits this much below the ground line
constexpr float kRaisedLift = 40.0f;

// Every state but Title: a host that stopped the run sends the game back to the title,
// with no result.
bool GuardStopped()
{
    if (HostRunState() != kRunStopped)
        return false;
    StopGameSound(g_rodeo.bgmSound);
    RideRecorder().OnRideEnd();
    SetCurrentState(MainState::Title);
    return true;
}

// Landed and Result: counts the tick; true once the rider has lain there 121 ticks. Only
// Landed starts the count again; Result leaves it where it ended.
bool LyingTimeIsUp()
{
    MainWork& work = CurrentWork<MainWork>();
    work.waitTimer += 1.0f;
    return work.waitTimer > kLandedTicks;
}

void PlaceRider()
{
    g_rodeo.riderSprite->x = static_cast<int>(g_rodeo.riderX);
    g_rodeo.riderSprite->y = static_cast<int>(g_rodeo.riderY);
}

void StartRide(MainWork& work)
{
    g_rodeo.scroll = 0;
    g_rodeo.bounce = 0;
    const bool fastBull = RideRecorder().StartsFast(platform::isKeyHeld(platform::Key::R));
    RideStart(g_rodeo, fastBull);
    RideRecorder().OnRideStart(fastBull);
    work = MainWork{};
    PlayGameSound(g_rodeo.readySound, false);
    g_rodeo.captionSprite->sourceTop = kReadyTop;
    g_rodeo.captionSprite->sourceBottom = kReadyBottom;
    SetCurrentState(MainState::Ready);
}

void Fall(const FallFrames& frames)
{
    if (GuardStopped())
        return;
    MainWork& work = CurrentWork<MainWork>();
    work.waitTimer += kFallTimerStep;
    g_rodeo.riderY += kFallPerTick;
    SpriteNode* rider = g_rodeo.riderSprite;

    if (g_rodeo.riderY > kGroundY) {
        g_rodeo.riderY = kGroundY;
        klSpriteSetSource(rider, frames.lying);
        g_rodeo.riderY += kLyingDrop;
        PlaceRider();
        work.waitTimer = 0;
        SetCurrentState(MainState::Landed);
        return;
    }

    int k = static_cast<int>(work.waitTimer);
    if (k > kLastFallFrame)
        k = kLastFallFrame;
    const int left = kFallFramePitch * k;
    klSpriteSetSource(rider, {left, frames.top, left + kFallFrameWidth, frames.bottom});
    PlaceRider();
}

} // namespace

void CreateMainTask()
{
    CreateGameTask<MainWork>(kMainStates.data(), kMainTaskPriority);
}

void Title()
{
    g_rodeo.titleSprite->visible = 1;
    g_rodeo.rideStarted = false;
    g_rodeo.fallen = false;
    g_rodeo.riderSprite->stretch = 0;
    if (HostRunState() == kRunRunning)
        StartRide(CurrentWork<MainWork>());
}

void Ready()
{
    if (GuardStopped())
        return;
    MainWork& work = CurrentWork<MainWork>();
    g_rodeo.titleSprite->visible = 0;

    RideReadyCaption(work.captionTimer);
    const float s = work.captionTimer < 1.0f ? work.captionTimer : 1.0f;
    const float w = s * kCaptionWidth;
    const float h = s * kCaptionHeight;
    SpriteNode* caption = g_rodeo.captionSprite;
    caption->stretch = 1;
    // Centred on the picture, four pixels right of its middle.
    caption->x = static_cast<int>((static_cast<float>(kPictureWidth) - w) * 0.5f + 4.0f);
    caption->y = static_cast<int>((static_cast<float>(kPictureHeight) - h) * 0.5f);
    caption->right = static_cast<int>(static_cast<float>(caption->x) + w);
    caption->bottom = static_cast<int>(static_cast<float>(caption->y) + h);
    caption->visible = 1;

    if (RideGoNow(g_rodeo, work.captionTimer)) {
        PlayGameSound(g_rodeo.bgmSound, true);
        PlayGameSound(g_rodeo.goSound, false);
        caption->sourceTop = kGoTop;
        caption->sourceBottom = kGoBottom;
        SetCurrentState(MainState::Ride);
    }

    UpdateRiderPose(work.animFrame);
    UpdateRope();
}

void Ride()
{
    if (GuardStopped())
        return;
    MainWork& work = CurrentWork<MainWork>();

    work.captionTimer += kCaptionStep;
    if (work.captionTimer > kGoShownFor)
        g_rodeo.captionSprite->visible = 0;

    if (IdleFrameFlips(work.animCounter, g_rodeo.speed))
        work.animFrame ^= 1;

    ApplyTickPresses();
    CheckFall();
    UpdateRiderPose(work.animFrame);

    if (!g_rodeo.fallen) {
        UpdateRope();
        return;
    }
    g_rodeo.captionSprite->visible = 0;
    HideRope();
    work.waitTimer = 0;
    StopGameSound(g_rodeo.bgmSound);
    SetCurrentState(g_rodeo.tilt == kMaxTilt ? MainState::FallRight : MainState::FallLeft);
}

void FallRight() { Fall(kFallRight); }

void FallLeft() { Fall(kFallLeft); }

void Landed()
{
    if (GuardStopped() || !LyingTimeIsUp())
        return;

    PlayGameSound(g_rodeo.puSound, false);
    CurrentWork<MainWork>().waitTimer = 0;
    // The side of the fall is the lying frame on show (the lean may have moved since).
    SpriteNode* rider = g_rodeo.riderSprite;
    const FallFrames& frames = rider->sourceTop == kFallLeft.lying.top ? kFallLeft : kFallRight;
    rider->sourceBottom = frames.lyingHalfBottom;
    rider->stretch = 1;
    rider->x = static_cast<int>(g_rodeo.riderX);
    rider->y = static_cast<int>(g_rodeo.riderY - kRaisedLift);
    rider->right = rider->x + frames.lying.width();
    rider->bottom = rider->y + frames.lying.height();
    SetCurrentState(MainState::Result);
}

void Result()
{
    if (GuardStopped() || !LyingTimeIsUp())
        return;

    char text[32];
    std::snprintf(text, sizeof text, "%7.3f", g_rodeo.finalMs * 0.001);
    // A watched replay is a ride already ranked: it ends without a result.
    const bool watched = RideRecorder().IsWatching();
    RideRecorder().OnRideEnd();
    if (CMgHost* host = mgGetHost()) {
        if (!watched)
            host->ReportResult(text, g_rodeo.finalMs);
        host->SetRunState(kRequestStop);
    }
    g_rodeo.titleSprite->visible = 1;
    SetCurrentState(MainState::Title);
}
