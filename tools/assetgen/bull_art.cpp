// bull_art.cpp -- the posed bull.
//
// [SECTION] model: the bull in its own (standing) coordinates
// [SECTION] poses: one row per frame
// [SECTION] placing: body angle, front stretch, seat and harness
// [SECTION] drawing
#include "bull_art.h"

#include "paint_kit.h"
#include "rig.h"
#include "sheet_layout.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {
namespace {

// [SECTION] model ------------------------------------------------------------------------
// Coordinates of the standing bull in frame pixels (216 x 195, facing left, hooves on 193).

constexpr double kGround = 193.0;
const QPointF kSeat(121, 52);      // where the rider sits on the back
const QPointF kHarness(77, 94);    // the rope's point at rest
constexpr double kGirthX = 77.0;   // the chest rope runs around the body here
constexpr double kGirthTop = 50.0; // ... from the withers
constexpr double kGirthBottom = 142.0; // ... to under the chest
const QPointF kHeadPivot(60, 104); // the head turns about the top of the neck

const std::vector<QPointF> kTorso = {
    {48, 112}, {52, 90}, {64, 60}, {84, 36}, {100, 40}, {116, 48}, {137, 52}, {163, 52},
    {184, 56}, {195, 67}, {199, 86}, {196, 106}, {189, 124}, {177, 132}, {163, 130},
    {144, 136}, {120, 144}, {96, 147}, {74, 145}, {58, 138}, {48, 128}, {44, 120},
};
const std::vector<QPointF> kHead = {
    {64, 96}, {50, 100}, {40, 112}, {34, 130}, {28, 146}, {20, 158}, {21, 170}, {30, 178},
    {44, 176}, {54, 166}, {62, 148}, {70, 128}, {72, 108},
};
const std::vector<QPointF> kMuzzle = {
    {29, 146}, {20, 158}, {21, 170}, {30, 178}, {44, 176}, {49, 164}, {42, 150},
};
const QPointF kNostril(28, 167);
const QPointF kEye(48, 123);
const std::vector<QPointF> kEar = {{66, 108}, {80, 102}, {90, 106}, {78, 115}};
const std::vector<QPointF> kNearHorn = {{58, 102}, {47, 95}, {37, 91}, {29, 83}, {26, 70}};
const std::vector<QPointF> kFarHorn = {{66, 99}, {62, 90}, {56, 84}, {52, 76}, {52, 66}};
const std::vector<QPointF> kDewlap = {{46, 126}, {52, 138}, {62, 144}, {72, 143}};

struct LegBones {
    QPointF root;
    double l1, l2, hoof;
    double r0, r1, r2, r3; // radii at root, knee (upper, lower side), fetlock
    int bend;              // side the middle joint bulges to
};
const LegBones kFrontNear{{86, 112}, 46, 26, 10, 13.5, 7.5, 7, 5.5, -1};
const LegBones kFrontFar{{74, 108}, 46, 26, 10, 12, 6.5, 6, 5, -1};
const LegBones kHindNear{{175, 112}, 44, 26, 10, 12.5, 7.5, 7, 5.5, +1};
const LegBones kHindFar{{164, 110}, 44, 26, 10, 11, 6.5, 6, 5, +1};

// [SECTION] poses ------------------------------------------------------------------------

struct LegPose {
    bool planted;
    double groundX; // planted: where the hoof stands
    double lift;    // planted: hoof raised by this much
    double a1, a2, a3; // free: bone directions relative to the body (degrees, 90 = down)
};
constexpr LegPose stand(double x, double lift = 0) { return {true, x, lift, 0, 0, 0}; }
constexpr LegPose swing(double a1, double a2, double a3) { return {false, 0, 0, a1, a2, a3}; }

struct BullPose {
    double theta;    // body angle, positive lifts the front
    double slide;    // the rider sits this much further back on the bull (the bull lunges)
    double pitch;    // the pitch this frame is drawn for (places the seat)
    double headTurn; // extra turn of the head, positive lifts the nose
    LegPose frontNear, frontFar, hindNear, hindFar;
    double tail;     // tail swing: 0 hanging, positive raised
};

// Rear frames lift the forelegs more and more; kick frames throw the hind legs back.
const std::array<BullPose, 10> kPoses{{
    {0, 0, 0, 0, stand(62), stand(92, 5), stand(188), stand(162, 6), 0.0},
    {0, 0, 0, 5, stand(88, 6), stand(64), stand(166, 6), stand(188), 0.15},
    {6, -2, 0.5, -4, swing(104, 55, 75), stand(78, 3), stand(180), stand(166), 0.1},
    {12, -4, 1.5, -8, swing(100, 40, 62), swing(110, 58, 78), stand(182), stand(168), 0.1},
    {17, -6, 2.5, -12, swing(98, 28, 50), swing(108, 45, 66), stand(184), stand(170), 0.15},
    {22, -8, 3.375, -16, swing(96, 20, 42), swing(106, 36, 58), stand(186), stand(172), 0.15},
    {-6, 6, -0.5, 8, stand(58), stand(74), swing(62, 75, 85), stand(176, 4), 0.2},
    {-12, 12, -1.5, 14, stand(54), stand(70), swing(10, -40, -30), swing(70, 90, 95), 0.25},
    {-19, 18, -2.5, 20, stand(50), stand(66), swing(-30, -70, -60), swing(20, -20, -10), 0.3},
    {-25, 24, -3.375, 26, stand(46), stand(62), swing(-35, -75, -65), swing(-10, -50, -40), 0.3},
}};

// [SECTION] placing ----------------------------------------------------------------------

// How much of the front stretch a point takes: none behind the seat, all from the girth on.
double frontWeight(double x) {
    const double t = std::clamp((kSeat.x() + 10 - x) / (kSeat.x() + 10 - 70.0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The harness points of the pitches a frame serves (the game picks row trunc(4 - pitch)).
std::vector<QPointF> harnessTargets(int k) {
    std::vector<int> rows;
    auto add = [&rows](int r) {
        r = std::clamp(r, 0, 8);
        if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    };
    if (k <= 1) {
        add(4);
    } else if (k <= 5) {
        const int p = k - 2; // pitch in [p, p + 1)
        add(static_cast<int>(std::trunc(4.0 - (p + 0.5))));
        add(4 - p);
    } else {
        const int p = k - 6; // pitch in (-(p + 1), -p]
        add(static_cast<int>(std::trunc(4.0 + (p + 0.5))));
        add(4 + p);
    }
    std::vector<QPointF> out;
    for (int r : rows) {
        out.emplace_back(kBullHarness[r].x, kBullHarness[r].y);
    }
    return out;
}

// Maps the standing model into frame k: stretch the front, turn the body about the seat
// and put the seat where the rider's formula puts his feet.
class Placement {
public:
    explicit Placement(const BullPose& pose, QPointF harnessTarget)
        : m_theta(pose.theta), m_seat(kSeat + QPointF(pose.slide, 0)) {
        m_seatTarget = QPointF(kSeat.x() + 2.3 * pose.pitch, kSeat.y() - 5.0 * std::abs(pose.pitch));
        // Solve the front stretch so that the rest harness lands on the target exactly.
        const QPointF wanted = rotateAbout(harnessTarget - m_seatTarget, {0, 0}, -m_theta);
        const double dw = frontWeight(kHarness.x()) - frontWeight(m_seat.x());
        m_stretch = (wanted - (kHarness - m_seat)) / dw;
    }
    QPointF map(QPointF local) const {
        const QPointF deformed = local + m_stretch * frontWeight(local.x());
        const QPointF seat = m_seat + m_stretch * frontWeight(m_seat.x());
        return rotateAbout(deformed - seat, {0, 0}, m_theta) + m_seatTarget;
    }
    std::vector<QPointF> map(const std::vector<QPointF>& pts) const {
        std::vector<QPointF> out;
        for (const QPointF& q : pts) out.push_back(map(q));
        return out;
    }
    double theta() const { return m_theta; }
    QPointF stretch() const { return m_stretch; }

private:
    double m_theta;
    QPointF m_seat;
    QPointF m_seatTarget;
    QPointF m_stretch;
};

// [SECTION] drawing ----------------------------------------------------------------------

const QColor kOutline(46, 22, 12);
const QColor kHide(150, 80, 38);
const QColor kHideDark(98, 48, 24);
const QColor kHideLight(196, 128, 72);
const QColor kMuzzleColour(222, 170, 134);
const QColor kHoof(56, 46, 44);
const QColor kHorn(244, 234, 206);
const QColor kHornTip(96, 84, 72);
const QColor kTuft(54, 30, 18);
const QColor kRope(226, 182, 90);
const QColor kRopeDark(132, 86, 34);
const QColor kBell(240, 196, 64);

struct LegJoints {
    QPointF root, knee, fetlock, toe;
};

LegJoints poseLeg(const LegBones& bones, const LegPose& leg, const Placement& place) {
    LegJoints j;
    j.root = place.map(bones.root);
    if (leg.planted) {
        const QPointF toe(leg.groundX, kGround - leg.lift);
        j.fetlock = toe + QPointF(2, -bones.hoof);
        bool reached = false;
        j.knee = solveTwoBone(j.root, j.fetlock, bones.l1, bones.l2, bones.bend, &reached);
        if (!reached) {
            // Out of reach: the leg stretches straight toward the ground (the bull jumps).
            j.fetlock = polar(j.knee, angleOf(j.knee, j.fetlock), bones.l2);
        }
        j.toe = j.fetlock + QPointF(-2, bones.hoof);
    } else {
        j.knee = polar(j.root, leg.a1 + place.theta(), bones.l1);
        j.fetlock = polar(j.knee, leg.a2 + place.theta(), bones.l2);
        j.toe = polar(j.fetlock, leg.a3 + place.theta(), bones.hoof);
    }
    return j;
}

QPainterPath hoofPath(QPointF fetlock, QPointF toe, double width) {
    const double a = angleOf(fetlock, toe);
    const QPointF side = polar({0, 0}, a - 90, 1.0);
    std::vector<QPointF> pts = {fetlock + side * (width * 0.55), toe + side * (width * 0.75),
                                toe - side * (width * 0.75), fetlock - side * (width * 0.55)};
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(pts.begin(), pts.end())));
    path.closeSubpath();
    return path;
}

// Legs in front of the body: a crisp outline where they stand out against the background,
// a soft muscle line where they lie over the body (passed as `body`, or null for none).
void drawLeg(QPainter& p, const LegBones& bones, const LegJoints& j, const QColor& hide,
             const QPainterPath* body) {
    QLinearGradient g(j.root, j.fetlock);
    g.setColorAt(0, hide);
    g.setColorAt(1, shade(hide, 0.8));
    const std::vector<QPainterPath> parts = {limb(j.root, j.knee, bones.r0, bones.r1),
                                             limb(j.knee, j.fetlock, bones.r2, bones.r3)};
    QPainterPath outside;
    outside.addRect(-100, -100, 500, 500);
    if (body) {
        outside = outside.subtracted(*body);
    }
    p.setBrush(Qt::NoBrush);
    p.save();
    p.setClipPath(outside);
    p.setPen(QPen(kOutline, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath& part : parts) p.drawPath(part);
    p.restore();
    if (body) {
        p.save();
        p.setClipPath(*body);
        p.setPen(QPen(shade(hide, 0.55), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        for (const QPainterPath& part : parts) p.drawPath(part);
        p.restore();
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(g));
    for (const QPainterPath& part : parts) p.drawPath(part);
    drawShape(p, hoofPath(j.fetlock, j.toe, bones.r3 * 2.1), kHoof, kOutline, 1.2);
    // A light line splits the cloven hoof.
    p.setPen(QPen(shade(kHoof, 1.6), 1.0));
    p.drawLine(j.fetlock * 0.45 + j.toe * 0.55, j.toe);
    // Darker hair above the hoof.
    p.setPen(QPen(shade(hide, 0.6), 1.4, Qt::SolidLine, Qt::RoundCap));
    const QPointF side = polar({0, 0}, angleOf(j.knee, j.fetlock) - 90, bones.r3);
    p.drawLine(j.fetlock + side * 0.7, j.fetlock + side * 0.7 + (j.knee - j.fetlock) * 0.25);
}

void drawHorn(QPainter& p, const std::vector<QPointF>& pts, double baseRadius, double tone) {
    // Tapered segments from the base to the tip, ivory darkening to the point.
    std::vector<Shape> shapes;
    const int n = static_cast<int>(pts.size()) - 1;
    for (int i = 0; i < n; ++i) {
        const double t0 = double(i) / n, t1 = double(i + 1) / n;
        const QColor c = shade(mix(kHorn, kHornTip, std::pow(t1, 2.2)), tone);
        shapes.push_back({limb(pts[i], pts[i + 1], baseRadius * (1 - 0.8 * t0), baseRadius * (1 - 0.8 * t1)),
                          QBrush(c)});
    }
    drawGroup(p, shapes, kOutline, 1.2);
}

void drawTail(QPainter& p, const Placement& place, double raise) {
    const QPointF root = place.map({192, 66});
    // A hanging tail curls up and back as it is raised.
    std::vector<QPointF> pts{root};
    double dir = 100 - 150 * raise + place.theta();
    double len = 16;
    for (int i = 0; i < 4; ++i) {
        pts.push_back(polar(pts.back(), dir, len));
        dir += -8 - 10 * raise;
    }
    std::vector<Shape> shapes;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        shapes.push_back({limb(pts[i], pts[i + 1], 3.8 - i * 0.6, 3.2 - i * 0.6), QBrush(kHideDark)});
    }
    const QPointF tip = pts.back();
    const double a = dir;
    std::vector<QPointF> tuft = {polar(tip, a - 90, 4), polar(tip, a - 30, 9), polar(tip, a - 5, 15),
                                 polar(tip, a + 8, 12), polar(tip, a + 25, 14), polar(tip, a + 60, 8),
                                 polar(tip, a + 90, 4), polar(tip, a + 180, 3)};
    shapes.push_back({smoothClosed(tuft), QBrush(kTuft)});
    drawGroup(p, shapes, kOutline, 1.2);
}

QPainterPath drawTorso(QPainter& p, const Placement& place) {
    const QPainterPath torso = smoothClosed(place.map(kTorso));
    QLinearGradient g(place.map({120, 38}), place.map({120, 150}));
    g.setColorAt(0.0, kHideDark);
    g.setColorAt(0.35, kHide);
    g.setColorAt(0.8, kHide);
    g.setColorAt(1.0, kHideLight);
    drawShape(p, torso, QBrush(g), kOutline, 1.6);

    p.save();
    p.setClipPath(torso);
    // A soft sheen over the hump and the shoulder gives the body its roundness.
    QRadialGradient sheen(place.map({98, 70}), 34);
    sheen.setColorAt(0, QColor(255, 220, 170, 110));
    sheen.setColorAt(1, QColor(255, 220, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(place.map({98, 70}), 40, 40);
    QRadialGradient rump(place.map({172, 80}), 30);
    rump.setColorAt(0, QColor(255, 210, 160, 80));
    rump.setColorAt(1, QColor(255, 210, 160, 0));
    p.setBrush(rump);
    p.drawEllipse(place.map({172, 80}), 34, 34);
    // Muscle lines: shoulder, ribs, haunch.
    QPen muscle(QColor(70, 34, 16, 150), 1.3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(muscle);
    p.setBrush(Qt::NoBrush);
    p.drawPath(smoothOpen(place.map({{100, 66}, {104, 92}, {98, 118}, {90, 134}})));
    p.drawPath(smoothOpen(place.map({{118, 104}, {126, 124}, {130, 140}})));
    p.drawPath(smoothOpen(place.map({{132, 100}, {137, 122}, {139, 140}})));
    p.drawPath(smoothOpen(place.map({{155, 66}, {148, 90}, {151, 114}, {159, 132}})));
    // Hair on the hump.
    p.setPen(QPen(QColor(70, 34, 16, 170), 1.1, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 5; ++i) {
        const QPointF a = place.map({70.0 + i * 7, 50.0 - (i < 3 ? i * 3 : (5 - i) * 3)});
        p.drawLine(a, a + QPointF(4, 6));
    }
    p.restore();
    return torso;
}

void drawHead(QPainter& p, const Placement& place, double turn, QPointF* nostrilOut) {
    const QPointF pivot = place.map(kHeadPivot);
    auto head = [&](const std::vector<QPointF>& pts) {
        std::vector<QPointF> out;
        for (const QPointF& q : place.map(pts)) out.push_back(rotateAbout(q, pivot, turn));
        return out;
    };
    auto headPt = [&](QPointF q) { return head({q})[0]; };

    drawHorn(p, head(kFarHorn), 4.6, 0.78);
    // Dewlap folds under the throat belong to the neck.
    drawShape(p, smoothOpen(place.map(kDewlap)), Qt::NoBrush, kOutline, 0.6);

    std::vector<Shape> ear = {{smoothClosed(head(kEar)), QBrush(kHide)}};
    drawGroup(p, ear, kOutline, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(214, 140, 120));
    p.drawPath(smoothClosed(head({{68, 112}, {77, 108}, {80, 111}, {74, 115}})));

    const QPainterPath face = smoothClosed(head(kHead));
    QLinearGradient g(headPt({66, 110}), headPt({30, 160}));
    g.setColorAt(0, kHideDark);
    g.setColorAt(0.6, kHide);
    g.setColorAt(1, kHide);
    drawShape(p, face, QBrush(g), kOutline, 1.6);
    p.save();
    p.setClipPath(face);
    p.setPen(Qt::NoPen);
    p.setBrush(kMuzzleColour);
    p.drawPath(smoothClosed(head(kMuzzle)));
    // Forehead curls.
    p.setPen(QPen(QColor(70, 34, 16, 190), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 3; ++i) {
        const QPointF c = headPt({44.0 + i * 6, 112.0 + (i % 2) * 3});
        p.drawArc(QRectF(c.x() - 3, c.y() - 3, 6, 6), 30 * 16, 240 * 16);
    }
    p.restore();
    // Muzzle edge, nostril and the brass nose ring.
    p.setPen(QPen(QColor(120, 70, 50), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smoothOpen(head({{27, 152}, {40, 150}, {50, 160}})));
    const QPointF nostril = headPt(kNostril);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(64, 26, 22));
    p.drawEllipse(nostril, 3.2, 2.4);
    p.setPen(QPen(QColor(120, 80, 20), 3.0));
    p.drawEllipse(headPt({33, 172}), 4.5, 4.0);
    p.setPen(QPen(QColor(250, 210, 90), 1.6));
    p.drawEllipse(headPt({33, 172}), 4.5, 4.0);
    // Mouth line.
    p.setPen(QPen(kOutline, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(smoothOpen(head({{36, 175}, {46, 170}, {52, 166}})));
    // The angry eye: red rim, white, pupil, and a heavy brow.
    const QPointF eye = headPt(kEye);
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(QColor(250, 244, 232));
    p.drawEllipse(eye, 4.6, 3.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 24));
    p.drawEllipse(eye + QPointF(-1.2, 0.3), 2.6, 2.6);
    p.setBrush(QColor(16, 8, 8));
    p.drawEllipse(eye + QPointF(-1.4, 0.4), 1.4, 1.6);
    p.setBrush(Qt::white);
    p.drawEllipse(eye + QPointF(-2.2, -0.6), 0.7, 0.7);
    p.setPen(QPen(kOutline, 3.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(headPt({54, 118}), headPt({40, 124}));

    drawHorn(p, head(kNearHorn), 5.6, 1.0);
    if (nostrilOut) {
        *nostrilOut = nostril;
    }
}

// The loose tail of the rope hangs from the knot; frame 6 carries the rope dot on it.
std::vector<QPointF> ropeTail(QPointF knot, double theta) {
    const QPointF dot = ropeDotInFrame6();
    const QPointF dotOffset = dot - QPointF(kBullHarness[4].x, kBullHarness[4].y);
    const double turn = theta - kPoses[6].theta;
    auto at = [&](QPointF offset) { return knot + rotateAbout(offset, {0, 0}, turn); };
    return {at({0, 0}), at(dotOffset * 0.45 + QPointF(-2, 0)), at(dotOffset), at(dotOffset * 1.35 + QPointF(3, 0))};
}

void drawRope(QPainter& p, const Placement& place, const std::vector<QPointF>& targets) {
    const QPointF top = place.map({kGirthX, kGirthTop});
    const QPointF bottom = place.map({kGirthX, kGirthBottom});
    const QPointF knot = targets.front();
    const std::vector<QPointF> tail = ropeTail(knot, place.theta());

    // Outline pass, then the rope colour, then the braid marks.
    QPainterPath band = smoothOpen({top, knot, bottom});
    for (size_t i = 1; i < targets.size(); ++i) {
        band.moveTo(knot);
        band.lineTo(targets[i]);
    }
    const QPainterPath tailPath = smoothOpen(tail);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 7.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(band);
    p.drawPath(tailPath);
    p.setPen(QPen(kRope, 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(band);
    p.drawPath(tailPath);
    QPen braid(kRopeDark, 1.0, Qt::SolidLine, Qt::FlatCap);
    braid.setDashPattern({1.2, 2.4});
    p.setPen(braid);
    p.drawPath(smoothOpen({top, knot}));
    // The bell hangs under the chest at the bottom of the rope.
    const QPointF bellTop = bottom + polar({0, 0}, 90 + place.theta() * 0.5, 3);
    const QPointF bellDir = polar({0, 0}, 90 + place.theta() * 0.3, 1);
    const QPointF side(bellDir.y(), -bellDir.x());
    std::vector<QPointF> bell = {bellTop + side * 3, bellTop + bellDir * 11 + side * 7,
                                 bellTop + bellDir * 13, bellTop + bellDir * 11 - side * 7, bellTop - side * 3};
    QLinearGradient bg(bellTop + side * 6, bellTop - side * 6);
    bg.setColorAt(0, shade(kBell, 1.4));
    bg.setColorAt(1, shade(kBell, 0.7));
    drawShape(p, smoothClosed(bell), QBrush(bg), kOutline, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(kOutline);
    p.drawEllipse(bellTop + bellDir * 13.5, 2.0, 2.0);
}

} // namespace

std::vector<QPointF> bullHarnessPoints(int k) { return harnessTargets(k); }

QPointF ropeDotInFrame6() {
    return {(kRopeDot.left + kRopeDot.right) / 2.0,
            (kRopeDot.top + kRopeDot.bottom) / 2.0 - bullFrame(6).top};
}

QColor ropeColour() { return kRope; }

static QPointF paintBullFrame(QPainter& p, int k) {
    const BullPose& pose = kPoses[k];
    const std::vector<QPointF> targets = harnessTargets(k);
    const Placement place(pose, targets.front());

    const LegJoints frontFar = poseLeg(kFrontFar, pose.frontFar, place);
    const LegJoints hindFar = poseLeg(kHindFar, pose.hindFar, place);
    const LegJoints frontNear = poseLeg(kFrontNear, pose.frontNear, place);
    const LegJoints hindNear = poseLeg(kHindNear, pose.hindNear, place);

    drawLeg(p, kFrontFar, frontFar, shade(kHide, 0.7), nullptr);
    drawLeg(p, kHindFar, hindFar, shade(kHide, 0.7), nullptr);
    const QPainterPath torso = drawTorso(p, place);
    drawTail(p, place, pose.tail);
    drawLeg(p, kHindNear, hindNear, kHide, pose.hindNear.planted ? &torso : nullptr);
    // A raised foreleg comes up in front of the head.
    if (pose.frontNear.planted) {
        drawLeg(p, kFrontNear, frontNear, kHide, &torso);
    }
    QPointF nostril;
    drawHead(p, place, pose.headTurn, &nostril);
    if (!pose.frontNear.planted) {
        drawLeg(p, kFrontNear, frontNear, kHide, nullptr);
    }
    // The rope goes on top: the game's rope dots start on it wherever the harness is.
    drawRope(p, place, targets);
    return nostril;
}

void paintBull(QPainter& p, int k) { paintBullFrame(p, k); }

BullFrameArt drawBullFrame(int k) {
    BullFrameArt art;
    art.image = transparentImage(kBullFrameWidth, kBullFrameHeight);
    QPainter p(&art.image);
    prepare(p);
    art.nostril = paintBullFrame(p, k);
    p.end();
    return art;
}

} // namespace assetgen
