// game_formulas.cpp -- the rider and rope placement arithmetic.
#include "game_formulas.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

int poseRow(int tilt) {
    if (tilt == 0) return 0;
    return tilt > 0 ? tilt + 1 : 5 - tilt;
}

RiderPlacement placeRider(int tilt, float pitch, int animFrame) {
    RiderPlacement out;
    out.row = poseRow(tilt);
    const RiderFrame& f = kRiderFrames[out.row];
    if (tilt == 0) {
        out.source = {72 * animFrame, 0, 72 * animFrame + 71, 120};
    } else {
        out.source = {f.x, f.y, f.x + f.width, f.y + f.height};
    }
    out.riderX = static_cast<float>((103 - f.width) / 2 - f.footX + f.x + 205) + pitch * 2.3f;
    out.riderY = static_cast<float>((120 - f.height) / 2 - f.footY + f.y + 195) - std::fabs(pitch) * 5.0f;
    out.position = QPoint(static_cast<int>(std::trunc(out.riderX)), static_cast<int>(std::trunc(out.riderY)));
    return out;
}

std::vector<QPoint> ropeDots(int tilt, float pitch, const RiderPlacement& rider) {
    const int k = std::clamp(static_cast<int>(std::trunc(4.0f - pitch)), 0, 8);
    const int bx = kBullScreenX + kBullHarness[k].x;
    const int by = kBullScreenY + kBullHarness[k].y;
    const int r = poseRow(tilt);
    const RiderFrame& f = kRiderFrames[r];
    const int hx = static_cast<int>(std::trunc(kRiderHands[r].x + rider.riderX - f.x));
    const int hy = static_cast<int>(std::trunc(kRiderHands[r].y + rider.riderY - f.y));
    const float dx = static_cast<float>(hx - bx), dy = static_cast<float>(hy - by);
    std::vector<QPoint> dots;
    for (int j = 0; j < 30; ++j) {
        const float x = dx * j / 30.0f + bx;
        const float y = 2.0f * std::sin(j * 3.14159265f / 30.0f) + dy * j / 30.0f + by;
        dots.emplace_back(static_cast<int>(std::trunc(x)), static_cast<int>(std::trunc(y)));
    }
    return dots;
}

int bullFrameForPitch(float pitch, int idleFrame) {
    if (pitch > 0) return 2 + std::min(3, static_cast<int>(std::trunc(pitch)));
    if (pitch < 0) return 6 + std::min(3, static_cast<int>(std::trunc(-pitch)));
    return idleFrame;
}

} // namespace assetgen
