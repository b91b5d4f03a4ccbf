// rider_art.h -- Miron the cowboy: the ten riding poses (feet on the foot anchors, the rope
// fist on the rope hand points), the three falling frames and the lying frame for each
// side. Each picture is one pose of a jointed figure: hip, spine lean, head, arms, legs.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPointF>

namespace assetgen {

// A pose of the figure; angles in screen degrees (0 = right, 90 = down).
struct FigurePose {
    QPointF hip;
    double spine = -90;      // direction from hip to neck
    double headTilt = 0;     // added to the head's turn
    bool ropeFist = false;   // near arm reaches ropeTarget (its fist centre)
    QPointF ropeTarget;
    double nearArm[2] = {100, 100}; // near arm when not on the rope
    double farArm[2] = {-120, -80};
    bool footIk = false;     // near boot's sole stands on footTarget
    QPointF footTarget;
    double nearLeg[2] = {120, 80};
    bool farLeg = false;     // the far leg shows (off the bull only)
    double farLegAngles[2] = {110, 70};
    int expression = 0;      // 0 grin, 1 worried, 2 scared, 3 knocked out
    bool hatOn = true;
    QPointF hatAt;           // where a flying or fallen hat lies (when !hatOn)
    double hatAngle = 0;
    bool looseHat = true;    // draw the hat at hatAt when it is off
};

// The cowboy hat alone, in head coordinates (up is -y, brim around y = -8).
void paintHat(QPainter& p);

// Draws the figure with the painter's current transform.
void paintFigure(QPainter& p, const FigurePose& pose);

// Riding pose `row` in the coordinates of its own frame (origin at the frame's corner).
FigurePose ridingPose(int row);

// The rider sheet's pictures, each exactly its rectangle's size.
// With `overflow`, the number of drawn pixels that did not fit the rectangle is counted.
QImage drawRidingPose(int row, int* overflow = nullptr); // rows of the riding pose table
QImage drawFallFrame(bool right, int k, int* overflow = nullptr); // k = 0..2
QImage drawLyingFrame(bool right, int* overflow = nullptr);

} // namespace assetgen
