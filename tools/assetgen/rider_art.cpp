// rider_art.cpp -- the jointed cowboy and his poses.
//
// [SECTION] figure: bones, colours, body parts
// [SECTION] riding poses
// [SECTION] falls and the landing
#include "rider_art.h"

#include "paint_kit.h"
#include "rig.h"
#include "sheet_layout.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace assetgen {
namespace {

// [SECTION] figure -----------------------------------------------------------------------

constexpr double kSpine = 33;
constexpr double kNeck = 15.0; // neck to head centre
constexpr double kHeadRadius = 11.0;
constexpr double kFaceScale = kHeadRadius / 9.5; // the face is drawn for a head of 9.5
constexpr double kUpperArm = 22, kForearm = 20.5, kFist = 4.2;
constexpr double kThigh = 25, kShin = 25;
constexpr double kAnkleHeight = 5; // ankle above the sole

const QColor kInk(34, 20, 16);
const QColor kSkin(246, 200, 158);
const QColor kShirt(206, 40, 44);
const QColor kVest(112, 64, 36);
const QColor kJeans(56, 92, 168);
const QColor kChaps(164, 104, 54);
const QColor kBoot(92, 50, 26);
const QColor kGlove(226, 184, 120);
const QColor kHat(214, 160, 84);
const QColor kHatBand(96, 46, 26);
const QColor kBandana(250, 206, 40);
const QColor kHair(110, 60, 30);
const QColor kSilver(220, 224, 232);

struct Joints {
    QPointF hip, neck, shoulder, head;
    QPointF nearElbow, nearHand, farElbow, farHand;
    QPointF nearKnee, nearAnkle, farKnee, farAnkle;
};

Joints solve(const FigurePose& pose) {
    Joints j;
    j.hip = pose.hip;
    j.neck = polar(j.hip, pose.spine, kSpine);
    j.shoulder = polar(j.hip, pose.spine, kSpine - 4);
    j.head = polar(j.neck, pose.spine + pose.headTilt, kNeck);
    if (pose.ropeFist) {
        bool reached = false;
        j.nearElbow = solveTwoBone(j.shoulder, pose.ropeTarget, kUpperArm, kForearm, +1, &reached);
        j.nearHand = reached ? pose.ropeTarget : polar(j.nearElbow, angleOf(j.nearElbow, pose.ropeTarget), kForearm);
        if (!reached) {
            std::fprintf(stderr, "assetgen: rider's rope hand cannot reach (%.1f, %.1f)\n",
                         pose.ropeTarget.x(), pose.ropeTarget.y());
            std::exit(3);
        }
    } else {
        j.nearElbow = polar(j.shoulder, pose.nearArm[0], kUpperArm);
        j.nearHand = polar(j.nearElbow, pose.nearArm[1], kForearm);
    }
    j.farElbow = polar(j.shoulder, pose.farArm[0], kUpperArm);
    j.farHand = polar(j.farElbow, pose.farArm[1], kForearm);
    if (pose.footIk) {
        const QPointF ankle = pose.footTarget + QPointF(1, -kAnkleHeight);
        bool reached = false;
        j.nearKnee = solveTwoBone(j.hip, ankle, kThigh, kShin, -1, &reached);
        if (!reached) {
            std::fprintf(stderr, "assetgen: rider's foot cannot reach (%.1f, %.1f)\n",
                         pose.footTarget.x(), pose.footTarget.y());
            std::exit(3);
        }
        j.nearAnkle = ankle;
    } else {
        j.nearKnee = polar(j.hip, pose.nearLeg[0], kThigh);
        j.nearAnkle = polar(j.nearKnee, pose.nearLeg[1], kShin);
    }
    j.farKnee = polar(j.hip, pose.farLegAngles[0], kThigh);
    j.farAnkle = polar(j.farKnee, pose.farLegAngles[1], kShin);
    return j;
}

// The boot: the shaft follows the shin, the foot stays level (a pointed toe in front, the
// rider faces left), heel and spur behind; the sole's underside lies kAnkleHeight below
// the ankle.
void drawBoot(QPainter& p, QPointF knee, QPointF ankle, double tone) {
    const QColor boot = shade(kBoot, tone);
    const QPointF top = ankle + (knee - ankle) * 0.42;
    auto at = [&](double x, double y) { return ankle + QPointF(x, y); };
    std::vector<QPointF> foot = {at(-4.5, -3), at(4.2, -3), at(5.2, 2.5), at(5.0, kAnkleHeight - 1),
                                 at(-6, kAnkleHeight - 1), at(-11.5, kAnkleHeight - 1.5), at(-12.5, 2.0),
                                 at(-9, 0), at(-4.5, -1)};
    QPainterPath sole;
    sole.addPolygon(QPolygonF(QVector<QPointF>(foot.begin(), foot.end())));
    sole.closeSubpath();
    drawGroup(p, {{limb(top, ankle, 4.6, 4.8), boot}, {sole, boot}}, kInk, 1.0);
    // Stitching on the shaft, the heel block and the spur's rowel.
    p.setPen(QPen(shade(boot, 1.5), 0.9));
    p.drawLine(ankle + (top - ankle) * 0.2 + QPointF(-1.5, 0), ankle + (top - ankle) * 0.8 + QPointF(-1.5, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(shade(boot, 0.6));
    p.drawRect(QRectF(at(1.5, kAnkleHeight - 2.6), at(5, kAnkleHeight - 1)).normalized());
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(kSilver);
    const QPointF rowel = at(8.5, 0.5);
    p.drawLine(at(5, 0.5), rowel);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const QPointF q = polar(rowel, i * 36.0, i % 2 ? 1.3 : 3.0);
        i == 0 ? star.moveTo(q) : star.lineTo(q);
    }
    star.closeSubpath();
    p.drawPath(star);
}

// Jeans with a seam, a leather fringe along the back of the leg, and the boot.
void drawLeg(QPainter& p, QPointF hip, QPointF knee, QPointF ankle, double tone) {
    const QColor jeans = shade(kJeans, tone), leather = shade(kChaps, tone);
    QLinearGradient g(hip, ankle);
    g.setColorAt(0, shade(jeans, 1.1));
    g.setColorAt(1, shade(jeans, 0.85));
    const std::vector<Shape> leg = {{limb(hip, knee, 7.2, 5.8), QBrush(g)}, {limb(knee, ankle, 5.8, 4.6), QBrush(g)}};
    // Fringe first, so that the leg's outline runs over its roots.
    p.setPen(QPen(leather, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (int i = 1; i < 9; ++i) {
        const double t = i / 9.0;
        const bool upper = t < 0.5;
        const QPointF a = upper ? hip + (knee - hip) * (t * 2) : knee + (ankle - knee) * ((t - 0.5) * 2);
        const double dir = upper ? angleOf(hip, knee) : angleOf(knee, ankle);
        const double reach = upper ? 7.0 : 5.5;
        const QPointF edge = polar(a, dir - 90, reach - 1.0);
        p.drawLine(edge, polar(edge, dir - 90 + 30, 3.6));
    }
    drawGroup(p, leg, kInk, 1.1);
    p.setPen(QPen(shade(jeans, 1.35), 0.8));
    p.drawLine(polar(hip, angleOf(hip, knee) + 90, 3.0), polar(knee, angleOf(hip, knee) + 90, 2.5));
    p.drawLine(polar(knee, angleOf(knee, ankle) + 90, 2.5), polar(ankle, angleOf(knee, ankle) + 90, 2.0));
    drawBoot(p, knee, ankle, tone);
}

void drawArm(QPainter& p, QPointF shoulder, QPointF elbow, QPointF hand, double tone, bool gloved) {
    const QColor shirt = shade(kShirt, tone);
    std::vector<Shape> arm = {{limb(shoulder, elbow, 4.6, 3.9), shirt}, {limb(elbow, hand, 3.9, 3.1), shirt}};
    drawGroup(p, arm, kInk, 1.0);
    // A white cuff and the hand (a leather glove on the rope hand).
    p.setPen(QPen(QColor(250, 246, 236), 2.0, Qt::SolidLine, Qt::FlatCap));
    const double dir = angleOf(elbow, hand);
    p.drawLine(polar(hand, dir + 180, 3) + polar({0, 0}, dir - 90, 3.2), polar(hand, dir + 180, 3) + polar({0, 0}, dir + 90, 3.2));
    drawShape(p, QPainterPath([&] {
                  QPainterPath fist;
                  fist.addEllipse(hand, kFist, kFist * 0.92);
                  return fist;
              }()),
              shade(gloved ? kGlove : kSkin, tone), kInk, 0.9);
    p.setPen(QPen(shade(gloved ? kGlove : kSkin, 0.65 * tone), 0.8));
    p.drawLine(polar(hand, dir - 60, 2.0), polar(hand, dir + 60, 2.0));
}

void drawTorso(QPainter& p, const Joints& j, double spine) {
    const QPainterPath torso = limb(j.hip, j.neck, 9.2, 10.5);
    QLinearGradient g(polar(j.hip, spine - 90, 10), polar(j.hip, spine + 90, 10));
    g.setColorAt(0, shade(kShirt, 1.15));
    g.setColorAt(1, shade(kShirt, 0.8));
    drawShape(p, torso, QBrush(g), kInk, 1.1);
    p.save();
    p.setClipPath(torso);
    // The vest covers all but a strip of shirt at the front.
    const QPointF front = polar({0, 0}, spine - 90, 1);
    const QPointF up = polar({0, 0}, spine, 1);
    QPolygonF vest({j.hip + front * 3.5 - up * 12, j.neck + front * 2.5 + up * 12,
                    j.neck - front * 20 + up * 12, j.hip - front * 20 - up * 12});
    p.setPen(QPen(kInk, 1.0));
    p.setBrush(kVest);
    p.drawPolygon(vest);
    // A tin star on the vest.
    QPainterPath star;
    const QPointF sc = j.hip + up * 20 + front * 0.5;
    for (int i = 0; i < 10; ++i) {
        const QPointF q = polar(sc, spine + i * 36.0, i % 2 ? 1.3 : 3.0);
        i == 0 ? star.moveTo(q) : star.lineTo(q);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(252, 220, 90));
    p.drawPath(star);
    // The belt with its big buckle.
    p.setPen(QPen(QColor(60, 34, 20), 4.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(j.hip + up * 2 - front * 12, j.hip + up * 2 + front * 12);
    p.restore();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(250, 210, 70));
    p.drawEllipse(j.hip + up * 2 + front * 7.5, 2.8, 2.3);
    // Bandana knotted at the neck.
    QPolygonF bandana({j.neck + front * 6 - up * 1, j.neck - front * 7 - up * 1, j.neck - up * 8 + front * 2});
    p.setPen(QPen(kInk, 0.9));
    p.setBrush(kBandana);
    p.drawPolygon(bandana);
}

} // namespace

void paintHat(QPainter& p) {
    // Head coordinates: up is -y, the face looks toward -x.
    QPainterPath brim;
    brim.moveTo(-16, -10.5);
    brim.cubicTo(-12, -6.5, 12, -6.5, 16, -10.5);
    brim.cubicTo(13, -7.0, 10, -4.5, 0, -4.5);
    brim.cubicTo(-10, -4.5, -13, -7.0, -16, -10.5);
    QPainterPath crown;
    crown.moveTo(-8, -7);
    crown.cubicTo(-9, -14, -7, -19, -3, -19);
    crown.cubicTo(-1, -17, 1, -17, 3, -19);
    crown.cubicTo(7, -19, 9, -14, 8, -7);
    crown.closeSubpath();
    QLinearGradient g(-10, -19, 10, -5);
    g.setColorAt(0, shade(kHat, 1.2));
    g.setColorAt(1, shade(kHat, 0.75));
    drawGroup(p, {{crown, QBrush(g)}, {brim, QBrush(g)}}, kInk, 1.0);
    p.setPen(QPen(kHatBand, 2.4, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(-8.1, -9.2), QPointF(8.1, -9.2));
    p.setPen(QPen(shade(kHat, 0.6), 0.8));
    p.drawLine(QPointF(0, -17.5), QPointF(0, -12));
}

namespace {

void drawHead(QPainter& p, QPointF centre, double direction, const FigurePose& pose) {
    p.save();
    p.translate(centre);
    p.rotate(direction + 90); // head-up becomes -y
    p.scale(kFaceScale, kFaceScale);
    // Hair at the back of the head, then the face.
    drawShape(p, [] {
        QPainterPath hair;
        hair.addEllipse(QPointF(3.0, -1.0), 9.5, 9.5);
        return hair;
    }(), kHair, kInk, 1.0);
    QRadialGradient skin(QPointF(-3, -2), 9.5 * 1.4);
    skin.setColorAt(0, shade(kSkin, 1.08));
    skin.setColorAt(1, shade(kSkin, 0.9));
    QPainterPath face;
    face.addEllipse(QPointF(-1.5, 0.5), 9.0, 9.2);
    drawShape(p, face, QBrush(skin), kInk, 1.0);
    // Ear, nose, eye, moustache and mouth, by expression.
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(shade(kSkin, 0.92));
    p.drawEllipse(QPointF(4.2, 1.2), 2.1, 2.7);
    p.setBrush(QColor(240, 160, 130));
    p.drawEllipse(QPointF(-9.6, 1.6), 3.1, 2.5);
    const int e = pose.expression;
    p.setPen(Qt::NoPen);
    if (e == 3) {
        p.setPen(QPen(kInk, 1.1));
        p.drawLine(QPointF(-6.5, -4.5), QPointF(-3.5, -1.5));
        p.drawLine(QPointF(-6.5, -1.5), QPointF(-3.5, -4.5));
    } else {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(-4.8, -2.6), e == 2 ? 2.4 : 1.9, e == 2 ? 2.8 : 2.3);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(-5.4, -2.4), 1.1, 1.4);
        p.setPen(QPen(kInk, 1.1, Qt::SolidLine, Qt::RoundCap));
        if (e == 0) {
            p.drawLine(QPointF(-7.5, -6.2), QPointF(-2.8, -6.6));
        } else {
            p.drawLine(QPointF(-7.5, -5.6), QPointF(-3.0, -7.4));
        }
    }
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(80, 40, 20));
    QPainterPath moustache;
    moustache.moveTo(-10.5, 4.2);
    moustache.cubicTo(-9, 2.8, -5, 3.0, -3.5, 4.6);
    moustache.cubicTo(-5.5, 5.8, -8.5, 6.0, -10.5, 4.2);
    p.drawPath(moustache);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1.0, Qt::SolidLine, Qt::RoundCap));
    if (e == 0) {
        p.setBrush(Qt::white);
        p.drawChord(QRectF(-9.0, 3.6, 6.0, 4.2), 180 * 16, 180 * 16);
    } else if (e == 1) {
        p.drawLine(QPointF(-8.5, 7.6), QPointF(-4.5, 7.0));
    } else {
        p.setBrush(QColor(120, 30, 30));
        p.drawEllipse(QPointF(-6.5, 7.4), 1.8, 2.2);
    }
    if (pose.hatOn) {
        p.translate(0.5, -3.0);
        paintHat(p);
    }
    p.restore();
}

} // namespace

void paintFigure(QPainter& p, const FigurePose& pose) {
    const Joints j = solve(pose);
    drawArm(p, j.shoulder, j.farElbow, j.farHand, 0.72, false);
    if (pose.farLeg) {
        drawLeg(p, j.hip, j.farKnee, j.farAnkle, 0.75);
    }
    drawTorso(p, j, pose.spine);
    drawLeg(p, j.hip, j.nearKnee, j.nearAnkle, 1.0);
    drawHead(p, j.head, pose.spine + pose.headTilt, pose);
    drawArm(p, j.shoulder, j.nearElbow, j.nearHand, 1.0, true);
    if (!pose.hatOn && pose.looseHat) {
        p.save();
        p.translate(pose.hatAt);
        p.rotate(pose.hatAngle);
        paintHat(p);
        p.restore();
    }
}

namespace {

// [SECTION] riding poses -----------------------------------------------------------------

struct RidingPose {
    double hipDx, hipDy; // hip from the foot anchor
    double spine;
    double headTilt;
    double farArm0, farArm1;
    int expression;
};

// Upright with the free arm high; leaning back (right) and forward (left) further and
// further, the face more and more worried.
const std::array<RidingPose, 10> kRiding{{
    {6, -45, -100, 8, -50, -100, 0},
    {6, -45, -98, 4, -25, -75, 0},
    {6, -44, -72, -8, -45, -60, 1},
    {6, -44, -66, -10, -30, -75, 1},
    {9, -43, -47, -15, -85, -40, 2},
    {9, -43, -40, -18, -105, -60, 2},
    {3, -43, -122, 20, -60, -25, 1},
    {3, -43, -128, 22, -50, -20, 1},
    {1, -43, -150, 35, -80, -125, 2},
    {1, -43, -157, 40, -60, -100, 2},
}};

QImage renderInto(int w, int h, const FigurePose& pose, int* overflow) {
    return renderChecked(w, h, [&pose](QPainter& p) { paintFigure(p, pose); }, overflow);
}

// [SECTION] falls and the landing --------------------------------------------------------

// A tumbling figure centred on the frame; `turn` rotates the whole body.
FigurePose tumblePose(QPointF centre, int k, bool right) {
    FigurePose pose;
    pose.hip = centre + QPointF(0, 12);
    pose.spine = -90;
    pose.headTilt = right ? -10 : 10;
    // Arms flung up and bent, legs kicking: a figure that tumbles through the air.
    pose.nearArm[0] = right ? -150 : -30;
    pose.nearArm[1] = right ? -80 : -100;
    pose.farArm[0] = right ? -30 : -150;
    pose.farArm[1] = right ? -100 : -80;
    pose.nearLeg[0] = right ? 50 + k * 8 : 130 - k * 8;
    pose.nearLeg[1] = right ? 120 : 60;
    pose.farLeg = true;
    pose.farLegAngles[0] = right ? 125 : 55;
    pose.farLegAngles[1] = right ? 60 : 120;
    pose.expression = 2;
    pose.hatOn = false;
    return pose;
}

} // namespace

FigurePose ridingPose(int row) {
    const RiderFrame& f = kRiderFrames[row];
    const RidingPose& r = kRiding[row];
    FigurePose pose;
    const QPointF foot(f.footX - f.x, f.footY - f.y);
    const QPointF hand(kRiderHands[row].x - f.x, kRiderHands[row].y - f.y);
    pose.hip = foot + QPointF(r.hipDx, r.hipDy);
    pose.spine = r.spine;
    pose.headTilt = r.headTilt;
    pose.ropeFist = true;
    pose.ropeTarget = hand + QPointF(3.0, -2.0); // the rope enters the fist at the hand point
    pose.farArm[0] = r.farArm0;
    pose.farArm[1] = r.farArm1;
    pose.footIk = true;
    pose.footTarget = foot;
    pose.expression = r.expression;
    return pose;
}

QImage drawRidingPose(int row, int* overflow) {
    const RiderFrame& f = kRiderFrames[row];
    return renderInto(f.width, f.height, ridingPose(row), overflow);
}

// Where a painting actually draws (alpha at least half), measured on a large canvas.
QRectF drawnBounds(const std::function<void(QPainter&)>& paint) {
    constexpr int kCanvas = 400;
    QImage big = transparentImage(kCanvas, kCanvas);
    {
        QPainter p(&big);
        prepare(p);
        p.translate(kCanvas / 2.0, kCanvas / 2.0);
        paint(p);
    }
    QRect box;
    for (int y = 0; y < kCanvas; ++y)
        for (int x = 0; x < kCanvas; ++x)
            if (qAlpha(big.pixel(x, y)) >= 128) box |= QRect(x, y, 1, 1);
    return QRectF(box).translated(-kCanvas / 2.0, -kCanvas / 2.0);
}

QImage drawFallFrame(bool right, int k, int* overflow) {
    const SheetRect rect = right ? kFallRight[k] : kFallLeft[k];
    const FigurePose pose = tumblePose(QPointF(0, 0), k, right);
    const double turn = (right ? 1 : -1) * (55.0 + 70.0 * k);
    // The hat flies off and away, spinning.
    const QPointF hatAt(right ? -46 + 12 * k : 46 - 12 * k, -34 + 8 * k);
    const double hatAngle = (right ? -1 : 1) * (30 + 60 * k);
    auto tumble = [&](QPainter& p) {
        p.save();
        p.rotate(turn);
        FigurePose body = pose;
        body.looseHat = false; // the hat flies on its own, not turned with the body
        paintFigure(p, body);
        p.restore();
        p.save();
        p.translate(hatAt);
        p.rotate(hatAngle);
        paintHat(p);
        p.restore();
    };
    // Centre the tumbling figure in its frame, as large as fits (never above life size).
    const QRectF box = drawnBounds(tumble);
    const double scale = std::min({1.0, (rect.width() - 3) / box.width(), (rect.height() - 3) / box.height()});
    return renderChecked(rect.width(), rect.height(), [&](QPainter& p) {
        p.translate(rect.width() / 2.0, rect.height() / 2.0);
        p.scale(scale, scale);
        p.translate(-box.center());
        tumble(p);
    }, overflow);
}

// Face down with the seat in the air, arms flung forward, dizzy stars over the head: the
// body rests on the last row of the frame's upper half, which the game later shows at twice
// its height (the "pu!" of the landing). Drawn head-left and mirrored for the right side.
QImage drawLyingFrame(bool right, int* overflow) {
    const SheetRect rect = right ? kLieRight : kLieLeft;
    const double ground = rect.height() / 2.0;
    FigurePose pose;
    pose.expression = 3;
    pose.hip = QPointF(0, ground - 24);
    pose.spine = 165;
    pose.headTilt = 12;
    pose.nearArm[0] = 135;
    pose.nearArm[1] = 185;
    pose.farArm[0] = 150;
    pose.farArm[1] = 200;
    pose.nearLeg[0] = 95;
    pose.nearLeg[1] = 2;
    pose.farLeg = true;
    pose.farLegAngles[0] = 80;
    pose.farLegAngles[1] = -8;
    pose.hatOn = false;
    pose.hatAt = QPointF(44, ground - 8);
    pose.hatAngle = 160;
    auto lying = [&](QPainter& p) {
        paintFigure(p, pose);
        const QPointF head = polar(polar(pose.hip, pose.spine, kSpine), pose.spine + pose.headTilt, kNeck);
        for (int i = 0; i < 3; ++i) {
            const QPointF c = head + QPointF(-9 + 9 * i, -17 - 4 * (i % 2));
            QPainterPath star;
            for (int s = 0; s < 10; ++s) {
                const QPointF q = polar(c, -90 + s * 36.0, s % 2 ? 1.5 : 3.6);
                s == 0 ? star.moveTo(q) : star.lineTo(q);
            }
            star.closeSubpath();
            drawShape(p, star, QColor(255, 230, 60), kInk, 0.7);
        }
    };
    const QRectF box = drawnBounds(lying);
    return renderChecked(rect.width(), rect.height(), [&](QPainter& p) {
        if (right) {
            p.translate(rect.width(), 0);
            p.scale(-1, 1);
        }
        // A dusty shadow on the ground under him.
        QRadialGradient shadow(QPointF(rect.width() / 2.0, ground - 1), 54);
        shadow.setColorAt(0, QColor(70, 46, 24, 170));
        shadow.setColorAt(1, QColor(70, 46, 24, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(QPointF(rect.width() / 2.0, ground - 1), 54, 4);
        // As large as fits the width, the body still resting on the ground row.
        const double scale = std::min(1.0, (rect.width() - 3) / box.width());
        p.translate(rect.width() / 2.0, ground);
        p.scale(scale, scale);
        p.translate(-box.center().x(), -ground);
        lying(p);
    }, overflow);
}

} // namespace assetgen
