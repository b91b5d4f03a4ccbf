// game_formulas.h -- where the game puts the rider, the rope dots and the bull frame for a
// lean and a pitch; the generator composes its scenes (title, contact sheet) with the same
// arithmetic the game uses, so that what is checked here is what the player sees.
#pragma once

#include "sheet_layout.h"

#include <QPoint>
#include <QPointF>

#include <vector>

namespace assetgen {

struct RiderPlacement {
    int row;        // pose row of the lean
    SheetRect source; // rectangle on the rider sheet
    QPoint position;  // sprite's top-left on the screen
    float riderX, riderY;
};

// The pose row of a lean -4..4.
int poseRow(int tilt);

// The rider sprite for a lean, the bull's pitch and the idle frame (0 or 1).
RiderPlacement placeRider(int tilt, float pitch, int animFrame);

// The thirty rope dots (top-left corners of the 3 x 3 dot sprites).
std::vector<QPoint> ropeDots(int tilt, float pitch, const RiderPlacement& rider);

// The cow sheet frame shown for a pitch (idle frame used at pitch 0).
int bullFrameForPitch(float pitch, int idleFrame);

} // namespace assetgen
