// bull_art.h -- the bull: ten frames of 216 x 195 facing left (two trotting, four rearing,
// four kicking), each drawn from a pose (body angle, leg angles, head and tail), with the
// rope around its chest passing through the harness points the game attaches its rope to.
#pragma once

#include <QImage>
#include <QPointF>

#include <vector>

namespace assetgen {

struct BullFrameArt {
    QImage image;                 // 216 x 195, transparent background
    QPointF nostril;              // where snort puffs come from (frame coordinates)
};

// Frame k (0..9) of the cow sheet.
BullFrameArt drawBullFrame(int k);

// The harness points of the pitches frame k serves (the main one first).
std::vector<QPointF> bullHarnessPoints(int k);

// The rope dot's place inside frame 6 (the square the game copies as a rope dot).
QPointF ropeDotInFrame6();

// The rope colour (the rope dots are made of it).
QColor ropeColour();

// Draws the bull of frame k into a painter at the current transform, with an optional
// scale, for the title picture.
void paintBull(QPainter& p, int k);

} // namespace assetgen
