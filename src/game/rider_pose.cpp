#include "game/rider_pose.h"

#include "framework/mg_services.h"
#include "game/rodeo_state.h"
#include "media/sprite.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the feet land on screen with the bull standing: the pose is centred on a
// 103 x 120 box whose foot point is (205, 195).
constexpr int kFootScreenX = 205;
constexpr int kFootScreenY = 195;
constexpr int kPoseBoxWidth = 103;
constexpr int kPoseBoxHeight = 120;
constexpr float kPitchShiftX = 2.3f; // pixels right per unit of pitch
constexpr float kPitchLiftY = 5.0f;  // pixels up per unit of |pitch|
constexpr int kIdleFramePitch = 72;  // idle frame 1 lies 72 columns right of frame 0

constexpr float kPi = 3.14159265f;
constexpr float kRopeSag = 2.0f; // pixels, in the rope's middle

} // namespace

int RiderPoseRow(int tilt)
{
    tilt = std::clamp(tilt, -4, 4);
    if (tilt == 0)
        return 0;
    return tilt > 0 ? tilt + 1 : 5 - tilt;
}

void UpdateRiderPose(int animFrame)
{
    const int row = RiderPoseRow(g_rodeo.tilt);
    const RiderFrame& pose = RiderFrames[row];
    SpriteNode* rider = g_rodeo.riderSprite;

    if (g_rodeo.tilt == 0) {
        const int left = kIdleFramePitch * animFrame;
        klSpriteSetSource(rider, {left, 0, left + pose.width, pose.height});
    } else {
        klSpriteSetSource(rider, {pose.x, pose.y, pose.x + pose.width, pose.y + pose.height});
    }

    const int baseX = (kPoseBoxWidth - pose.width) / 2 - pose.footX + pose.x + kFootScreenX;
    const int baseY = (kPoseBoxHeight - pose.height) / 2 - pose.footY + pose.y + kFootScreenY;
    g_rodeo.riderX = static_cast<float>(baseX) + g_rodeo.pitch * kPitchShiftX;
    g_rodeo.riderY = static_cast<float>(baseY) - std::fabs(g_rodeo.pitch) * kPitchLiftY;
    rider->x = static_cast<int>(g_rodeo.riderX);
    rider->y = static_cast<int>(g_rodeo.riderY);
}

void UpdateRope()
{
    const int k = std::clamp(static_cast<int>(4.0f - g_rodeo.pitch), 0,
                             static_cast<int>(BullHarness.size()) - 1);
    const int bx = kBullRestX + BullHarness[k].x;
    const int by = kBullRestY + BullHarness[k].y;

    const int row = RiderPoseRow(g_rodeo.tilt);
    const int hx = static_cast<int>(RiderHands[row].x + g_rodeo.riderX - RiderFrames[row].x);
    const int hy = static_cast<int>(RiderHands[row].y + g_rodeo.riderY - RiderFrames[row].y);
    const int dx = hx - bx;
    const int dy = hy - by;

    for (int j = 0; j < kRopeDotCount; ++j) {
        SpriteNode* dot = g_rodeo.ropeDots[j];
        dot->x = static_cast<int>(static_cast<float>(dx * j) / kRopeDotCount + bx);
        dot->y = static_cast<int>(kRopeSag * mgSin(static_cast<float>(j) * kPi / kRopeDotCount) +
                                  static_cast<float>(dy * j) / kRopeDotCount + by);
        dot->visible = 1;
    }
}

void HideRope()
{
    for (SpriteNode* dot : g_rodeo.ropeDots)
        dot->visible = 0;
}
