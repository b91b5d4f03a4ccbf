// rig.h -- the small amount of geometry the posed figures share: two-bone inverse
// kinematics and a bend-free chain of segments. Poses are given as angles; these helpers
// turn them into joint positions.
#pragma once

#include <QPointF>

namespace assetgen {

// The middle joint of a two-bone chain from root to the target with bone lengths l1, l2.
// bend +1 or -1 picks the side the joint bulges to (+1: to the left of root->target as
// seen on screen). A target out of reach gives a straight chain pointing at it; `reached`
// says whether the target itself was reached (within half a pixel).
QPointF solveTwoBone(QPointF root, QPointF target, double l1, double l2, int bend, bool* reached = nullptr);

// Distance between two points.
double distance(QPointF a, QPointF b);

// Screen angle (degrees, 0 = right, 90 = down) of the vector from a to b.
double angleOf(QPointF a, QPointF b);

} // namespace assetgen
