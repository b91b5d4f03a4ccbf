#include "game/bull_task.h"

#include "framework/mg_services.h"
#include "game/dust_task.h"
#include "game/idle_frame.h"
#include "game/rider_pose.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "media/sprite.h"
#include "platform/clock.h"

namespace {

constexpr StateRow<BullState> kBullStateRows[] = {
    {BullState::BullIdle, BullIdle}, {BullState::RearUp, RearUp},
    {BullState::RearDown, RearDown}, {BullState::KickUp, KickUp},
    {BullState::KickDown, KickDown}, {BullState::End, mgTaskEnd},
};
static_assert(StatesFollowEnum(kBullStateRows), "kBullStateRows: one row per BullState, in order");
constexpr auto kBullStates = StateTable(kBullStateRows);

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

// Trotting: the strip scrolls by speed x 5 a tick. After a fall the bull runs off by
// speed x 2.5 x 3 a tick (two roundings, as the ride's timings were made with) up to 400.
constexpr float kTrotScrollRate = 5.0f;
constexpr float kRunOffRate = 2.5f;
constexpr float kRunOffSteps = 3.0f;
constexpr float kMaxRunOff = 400.0f;

// The snort puffs move 6 pixels left and 3 up on the second trot frame.
constexpr float kSnortShiftX = 6.0f;
constexpr int kSnortRiseY = 3;

// During a buck the strip slows to (4 - lift) x speed x 1.25 pixels a tick and the
// background shakes down by lift x speed x 4.
constexpr float kBuckScrollBase = 4.0f;
constexpr float kBuckScrollRate = 1.25f;
constexpr float kBounceRate = 4.0f;

constexpr int kDustY = 240;

// The two kinds of buck mirror each other: both are drawn from the lift, the pitch seen
// from the buck's own side (rear: pitch, kick: -pitch), which rises from 0 to 3.75.
struct BuckSide {
    float sign;     // lift = sign x pitch
    int firstFrame; // the body frame at lift 0..1
    int dustX;      // where its dust cloud rises
};
constexpr BuckSide kRear = {1.0f, kFirstRearFrame, 100};
constexpr BuckSide kKick = {-1.0f, kFirstKickFrame, 220};

const BuckSide& SideOf(BullState phase)
{
    return phase == BullState::RearUp || phase == BullState::RearDown ? kRear : kKick;
}

static_assert(static_cast<int>(BullState::BullIdle) == static_cast<int>(RideBullPhase::Idle) &&
                  static_cast<int>(BullState::RearUp) == static_cast<int>(RideBullPhase::RearUp) &&
                  static_cast<int>(BullState::RearDown) == static_cast<int>(RideBullPhase::RearDown) &&
                  static_cast<int>(BullState::KickUp) == static_cast<int>(RideBullPhase::KickUp) &&
                  static_cast<int>(BullState::KickDown) == static_cast<int>(RideBullPhase::KickDown),
              "the bull task's states are the ride rules' bull phases");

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
    const RideBuckTick tick = RideBuckStep(g_rodeo, static_cast<RideBullPhase>(state));
    if (tick.moved)
        ShowBuck(CurrentWork<BullWork>(), SideOf(state));
    SetCurrentState(static_cast<BullState>(tick.next));
}

} // namespace

void CreateBullTask()
{
    BullWork* work = CreateGameTask<BullWork>(kBullStates.data(), kBullTaskPriority);
    if (work == nullptr)
        return;

    work->bodySprite = klSpriteAddPlain(kBullSpritePriority, g_rodeo.bullSheet,
                                     {0, 0, kBullFrameWidth, kBullFrameHeight}, kBullRestX,
                                     kBullRestY, true);
    work->snortSprite = klSpriteAddPlain(kSnortSpritePriority, g_rodeo.partsSheet, kSnortFrame0,
                                      kSnortX, kSnortY, true);
}

namespace {
MgTask* FindBullTask()
{
    for (MgTask* t = g_mg.head.next; t != nullptr && t != &g_mg.tail; t = t->next)
        if (t->table == kBullStates.data())
            return t;
    return nullptr;
}
} // namespace

BullStart GetBullStart()
{
    const MgTask* task = FindBullTask();
    if (task == nullptr)
        return {};
    const auto& work = *static_cast<const BullWork*>(task->work);
    return {static_cast<RideBullPhase>(task->state), work.buckCounter,
            static_cast<uint8_t>(work.frame), work.animCounter};
}

void SetBullStart(const BullStart& start)
{
    MgTask* task = FindBullTask();
    if (task == nullptr)
        return;
    auto& work = *static_cast<BullWork*>(task->work);
    task->state = static_cast<int16_t>(start.phase);
    work.buckCounter = start.buckCounter;
    work.frame = start.frame;
    work.animCounter = start.animCounter;
}

void PushRider(BullState buck) { RidePushRider(g_rodeo, static_cast<RideBullPhase>(buck)); }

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

    const auto buck = static_cast<BullState>(RideBullIdle(g_rodeo, mgRandomGenerator(),
                                                          work.buckCounter));
    if (buck == BullState::BullIdle)
        return;

    snort->visible = 0;
    SpawnDust(SideOf(buck).dustX, kDustY);
    SetCurrentState(buck);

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
