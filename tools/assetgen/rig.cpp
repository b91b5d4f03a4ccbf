// rig.cpp -- joint geometry.
#include "rig.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

double distance(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

double angleOf(QPointF a, QPointF b) {
    return std::atan2(b.y() - a.y(), b.x() - a.x()) * 180.0 / 3.14159265358979323846;
}

QPointF solveTwoBone(QPointF root, QPointF target, double l1, double l2, int bend, bool* reached) {
    const double d = distance(root, target);
    const QPointF u = d > 1e-9 ? (target - root) / d : QPointF(0, 1);
    if (reached) {
        *reached = d <= l1 + l2 + 0.5 && d >= std::abs(l1 - l2) - 0.5;
    }
    const double dd = std::clamp(d, std::abs(l1 - l2) + 1e-6, l1 + l2 - 1e-6);
    // Law of cosines: distance along u to the foot of the joint, then the offset from it.
    const double a = (l1 * l1 - l2 * l2 + dd * dd) / (2 * dd);
    const double h = std::sqrt(std::max(0.0, l1 * l1 - a * a));
    const QPointF n(u.y(), -u.x()); // left of u on screen (y down)
    return root + u * a + n * (h * bend);
}

} // namespace assetgen
