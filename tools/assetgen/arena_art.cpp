// arena_art.cpp -- the arena strip. Everything placed on it is drawn three times (at x,
// x - 1200 and x + 1200) so that the strip's two ends meet seamlessly.
//
// [SECTION] sky and mesas
// [SECTION] grandstand and crowd
// [SECTION] wall, banners, chutes and fence
// [SECTION] dirt
#include "arena_art.h"

#include "paint_kit.h"
#include "sheet_layout.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <cmath>
#include <functional>

namespace assetgen {
namespace {

constexpr int kStrip = kPanelWidth * kPanelCount; // 1200
constexpr double kPi = 3.14159265358979323846;

// Rows of the strip (panel coordinates; the screen shows rows 50-349 at rest).
constexpr double kRoofTop = 58;
constexpr double kRoofBottom = 74;
constexpr double kCrowdTop = 80;
constexpr double kCrowdBottom = 176;
constexpr double kWallTop = 172;
constexpr double kWallBottom = 204;
constexpr double kFenceTop = 192;
constexpr double kGround = 240;

// Runs draw(offset) for the three copies of a wrapped element.
void wrapped(QPainter& p, const std::function<void()>& draw) {
    for (int copy = -1; copy <= 1; ++copy) {
        p.save();
        p.translate(copy * kStrip, 0);
        draw();
        p.restore();
    }
}

// [SECTION] sky and mesas ----------------------------------------------------------------

void drawSky(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0, QColor(52, 118, 206));
    sky.setColorAt(0.6, QColor(120, 178, 236));
    sky.setColorAt(1, QColor(206, 228, 246));
    p.fillRect(QRectF(0, 0, kStrip, 110), sky);
    Rng rng(7);
    for (int i = 0; i < 7; ++i) {
        const double cx = i * (kStrip / 7.0) + rng.uniform(0, 90);
        const double cy = rng.uniform(14, 42);
        const double w = rng.uniform(50, 90);
        wrapped(p, [&] {
            p.setPen(Qt::NoPen);
            for (int b = 0; b < 6; ++b) {
                const double bx = cx + (b - 2.5) * w / 6.0;
                const double r = w / 5.0 * (1.0 - std::abs(b - 2.5) / 5.0);
                QRadialGradient g(QPointF(bx, cy - r * 0.3), r * 1.2);
                g.setColorAt(0, QColor(255, 255, 255, 240));
                g.setColorAt(0.7, QColor(244, 248, 255, 230));
                g.setColorAt(1, QColor(220, 232, 248, 0));
                p.setBrush(g);
                p.drawEllipse(QPointF(bx, cy), r * 1.2, r * 0.85);
            }
        });
    }
    // Mesas on the horizon: a periodic ridge (whole numbers of waves in the strip).
    QPainterPath ridge;
    ridge.moveTo(0, 110);
    for (int x = 0; x <= kStrip; x += 2) {
        const double t = 2 * kPi * x / kStrip;
        double h = 70 - 9 * std::sin(3 * t + 0.5) - 6 * std::sin(7 * t + 1.3) - 3 * std::sin(17 * t);
        // Flat tops: clip the peaks.
        h = std::max(h, 58.0);
        ridge.lineTo(x, h);
    }
    ridge.lineTo(kStrip, 110);
    ridge.closeSubpath();
    QLinearGradient mesa(0, 55, 0, 100);
    mesa.setColorAt(0, QColor(196, 120, 104));
    mesa.setColorAt(1, QColor(160, 100, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(mesa);
    p.drawPath(ridge);
}

// [SECTION] grandstand and crowd ---------------------------------------------------------

const QColor kShirts[] = {{214, 52, 48},  {52, 104, 196}, {244, 204, 60}, {60, 160, 80},
                          {236, 236, 230}, {150, 70, 160}, {236, 130, 40}, {90, 190, 200},
                          {200, 90, 120}, {120, 84, 52}};
const QColor kSkins[] = {{248, 206, 168}, {226, 176, 130}, {190, 130, 90}, {140, 92, 62}};
const QColor kHats[] = {{120, 72, 36}, {40, 30, 26}, {236, 226, 200}, {176, 120, 60}};

void drawSpectator(QPainter& p, QPointF foot, Rng& rng, double scale) {
    const QColor shirt = kShirts[rng.range(0, 9)];
    const QColor skin = kSkins[rng.range(0, 3)];
    const int hat = rng.range(0, 5); // 0..3 a hat of that colour, else bare head
    const bool cheering = rng.range(0, 5) == 0;
    const QColor ink(40, 28, 30);
    p.save();
    p.translate(foot);
    p.scale(scale, scale);
    p.setPen(QPen(ink, 0.9));
    if (cheering) {
        p.setPen(QPen(ink, 3.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-3, -9), QPointF(-6, -20));
        p.drawLine(QPointF(3, -9), QPointF(6, -20));
        p.setPen(QPen(shirt, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(-3, -9), QPointF(-6, -20));
        p.drawLine(QPointF(3, -9), QPointF(6, -20));
        p.setPen(QPen(ink, 0.9));
    }
    p.setBrush(shirt);
    p.drawRoundedRect(QRectF(-5, -11, 10, 12), 3.5, 3.5);
    p.setBrush(skin);
    p.drawEllipse(QPointF(0, -14), 3.6, 3.9);
    if (hat < 4) {
        p.setBrush(kHats[hat]);
        p.drawRoundedRect(QRectF(-6, -17.2, 12, 2.2), 1, 1);
        p.drawRoundedRect(QRectF(-3.2, -21, 6.4, 4.4), 1.5, 1.5);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(70, 44, 30));
        p.drawChord(QRectF(-3.7, -18.1, 7.4, 6), 0, 180 * 16);
    }
    p.restore();
}

void drawGrandstand(QPainter& p) {
    // Roof on posts, then tiers of bleachers with the crowd.
    p.fillRect(QRectF(0, kRoofBottom, kStrip, kWallTop - kRoofBottom), QColor(92, 62, 46));
    const int tiers = 6;
    const double tierH = (kCrowdBottom - kCrowdTop) / tiers;
    for (int t = 0; t < tiers; ++t) {
        const double y = kCrowdTop + (t + 1) * tierH;
        p.fillRect(QRectF(0, y - 3, kStrip, 3), QColor(170, 130, 88));
        p.fillRect(QRectF(0, y, kStrip, 1), QColor(90, 60, 40));
    }
    Rng rng(42);
    for (int t = 0; t < tiers; ++t) {
        const double y = kCrowdTop + (t + 1) * tierH - 2;
        const double scale = 0.86 + t * 0.04;
        const double step = 11.5 * scale;
        const int count = static_cast<int>(kStrip / step);
        const double spacing = double(kStrip) / count;
        for (int i = 0; i < count; ++i) {
            const double x = i * spacing + (t % 2) * spacing * 0.5 + rng.uniform(-2, 2);
            Rng person(static_cast<uint32_t>(1000 + t * 997 + i * 31));
            if (person.range(0, 9) == 0) {
                continue; // an empty seat now and then
            }
            wrapped(p, [&] {
                Rng copy = person;
                drawSpectator(p, QPointF(x, y), copy, scale);
            });
        }
    }
    // The crowd sits in the stand's shade, a little hazy, so the ride in front stands out.
    p.fillRect(QRectF(0, kCrowdTop - 6, kStrip, kWallTop - kCrowdTop + 6), QColor(70, 44, 60, 70));
    // Shade under the roof.
    QLinearGradient shadow(0, kRoofBottom, 0, kRoofBottom + 26);
    shadow.setColorAt(0, QColor(20, 10, 20, 140));
    shadow.setColorAt(1, QColor(20, 10, 20, 0));
    p.fillRect(QRectF(0, kRoofBottom, kStrip, 26), shadow);
    // Roof: striped awning with a scalloped edge and posts.
    for (int i = 0; i < kStrip / 20; ++i) {
        const QColor c = i % 2 ? QColor(236, 232, 222) : QColor(200, 44, 44);
        p.fillRect(QRectF(i * 20, kRoofTop, 20, kRoofBottom - kRoofTop), c);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawChord(QRectF(i * 20, kRoofBottom - 5, 20, 10), 180 * 16, 180 * 16);
    }
    p.fillRect(QRectF(0, kRoofTop - 3, kStrip, 3), QColor(120, 30, 30));
    for (int i = 0; i < 12; ++i) {
        const double x = i * 100 + 50;
        p.fillRect(QRectF(x - 2.5, kRoofBottom + 2, 5, kWallTop - kRoofBottom), QColor(110, 84, 64));
        p.fillRect(QRectF(x - 2.5, kRoofBottom + 2, 1.5, kWallTop - kRoofBottom), QColor(150, 120, 96));
    }
    // Flags on the roof.
    for (int i = 0; i < 6; ++i) {
        const double x = i * 200 + 150;
        const QColor flag = i % 2 ? QColor(40, 80, 180) : QColor(240, 200, 40);
        wrapped(p, [&] {
            p.setPen(QPen(QColor(80, 70, 60), 1.5));
            p.drawLine(QPointF(x, kRoofTop - 3), QPointF(x, kRoofTop - 26));
            p.setPen(QPen(QColor(40, 30, 30), 0.8));
            p.setBrush(flag);
            QPainterPath pennant;
            pennant.moveTo(x, kRoofTop - 26);
            pennant.cubicTo(x + 7, kRoofTop - 28, x + 12, kRoofTop - 20, x + 20, kRoofTop - 22);
            pennant.lineTo(x, kRoofTop - 15);
            pennant.closeSubpath();
            p.drawPath(pennant);
        });
    }
}

// [SECTION] wall, banners, chutes and fence ----------------------------------------------

void drawBanner(QPainter& p, double cx, const QString& text, const QColor& back, const QColor& ink) {
    const QFont font = cjkFont(15, true);
    QPainterPath label = centredText(text, font, cx, kWallTop + 19);
    const QRectF box = label.boundingRect().adjusted(-10, -5, 10, 5);
    wrapped(p, [&] {
        p.setPen(QPen(QColor(50, 30, 20), 1.5));
        p.setBrush(back);
        p.drawRoundedRect(box, 3, 3);
        p.setPen(QPen(QColor(255, 255, 255, 120), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(2, 2, -2, -2), 2, 2);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawPath(label);
    });
}

void drawWall(QPainter& p, bool english) {
    QLinearGradient wall(0, kWallTop, 0, kWallBottom);
    wall.setColorAt(0, QColor(176, 116, 72));
    wall.setColorAt(1, QColor(132, 84, 52));
    p.fillRect(QRectF(0, kWallTop, kStrip, kWallBottom - kWallTop), wall);
    for (int x = 0; x < kStrip; x += 24) {
        p.fillRect(QRectF(x, kWallTop, 1, kWallBottom - kWallTop), QColor(100, 62, 40));
    }
    p.fillRect(QRectF(0, kWallTop, kStrip, 2), QColor(96, 60, 40));
    drawBanner(p, 140, english ? QStringLiteral("MIRON'S RODEO") : QStringLiteral("ミロンのロデオ"),
               QColor(250, 236, 200), QColor(190, 30, 30));
    drawBanner(p, 340, QStringLiteral("TAPPERHOUSE"), QColor(200, 40, 40), QColor(255, 250, 236));
    drawBanner(p, 950, QStringLiteral("RODEO  ★  YEE-HAW!"), QColor(40, 60, 130), QColor(255, 220, 80));
}

void drawChutes(QPainter& p) {
    // Three bucking chute gates with numbers, in panel 1.
    for (int g = 0; g < 3; ++g) {
        const double x = 470 + g * 90;
        const QRectF gate(x, kFenceTop - 18, 70, kGround - kFenceTop + 18);
        p.setPen(QPen(QColor(60, 50, 44), 2));
        p.setBrush(QColor(150, 150, 156));
        p.drawRect(gate);
        p.setBrush(Qt::NoBrush);
        for (int bar = 1; bar < 5; ++bar) {
            const double y = gate.top() + bar * gate.height() / 5;
            p.setPen(QPen(QColor(70, 70, 76), 3));
            p.drawLine(QPointF(gate.left(), y), QPointF(gate.right(), y));
            p.setPen(QPen(QColor(210, 210, 216), 1));
            p.drawLine(QPointF(gate.left(), y - 1.5), QPointF(gate.right(), y - 1.5));
        }
        p.setPen(QPen(QColor(70, 70, 76), 3));
        p.drawLine(gate.topLeft(), gate.bottomRight());
        const QFont font = cjkFont(14, true);
        QPainterPath number = centredText(QString::number(g + 1), font, gate.center().x(), gate.top() + 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 240, 200));
        p.drawEllipse(QPointF(gate.center().x(), gate.top() + 11), 9, 9);
        p.setBrush(QColor(180, 30, 30));
        p.drawPath(number);
    }
}

void drawFence(QPainter& p) {
    const QColor wood(206, 170, 120), dark(120, 86, 56), light(236, 210, 168);
    // Rails.
    for (int r = 0; r < 3; ++r) {
        const double y = kFenceTop + 6 + r * 14;
        p.fillRect(QRectF(0, y, kStrip, 7), wood);
        p.fillRect(QRectF(0, y, kStrip, 1.5), light);
        p.fillRect(QRectF(0, y + 6, kStrip, 1.5), dark);
    }
    // Posts every 50 pixels (1200 / 50 is whole, so the strip wraps).
    for (int x = 0; x < kStrip; x += 50) {
        wrapped(p, [&] {
            const QRectF post(x - 4, kFenceTop, 8, kGround - kFenceTop + 4);
            p.setPen(QPen(dark, 1));
            p.setBrush(wood);
            p.drawRect(post);
            p.fillRect(QRectF(x - 3, kFenceTop + 1, 2, kGround - kFenceTop), light);
            p.setBrush(dark);
            p.drawEllipse(QPointF(x, kFenceTop + 2), 4, 2);
        });
    }
}

// [SECTION] dirt -------------------------------------------------------------------------

void drawDirt(QPainter& p) {
    QLinearGradient dirt(0, kGround, 0, kPanelHeight);
    dirt.setColorAt(0, QColor(214, 170, 116));
    dirt.setColorAt(1, QColor(194, 142, 90));
    p.fillRect(QRectF(0, kGround, kStrip, kPanelHeight - kGround), dirt);
    // The fence's shadow on the ground.
    QLinearGradient shadow(0, kGround, 0, kGround + 12);
    shadow.setColorAt(0, QColor(80, 50, 30, 120));
    shadow.setColorAt(1, QColor(80, 50, 30, 0));
    p.fillRect(QRectF(0, kGround, kStrip, 12), shadow);
    Rng rng(99);
    // Patches of darker, raked dirt, then pebbles and hoof prints.
    for (int i = 0; i < 60; ++i) {
        const double x = rng.uniform(0, kStrip), y = rng.uniform(kGround + 10, kPanelHeight - 4);
        const double w = rng.uniform(20, 60) * (0.6 + (y - kGround) / 200.0);
        wrapped(p, [&] {
            QRadialGradient g(QPointF(x, y), w);
            g.setColorAt(0, QColor(170, 120, 76, 90));
            g.setColorAt(1, QColor(170, 120, 76, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawEllipse(QPointF(x, y), w, w * 0.25);
        });
    }
    for (int i = 0; i < 40; ++i) {
        const double y = kGround + 14 + i * 2.4;
        wrapped(p, [&] {
            p.setPen(QPen(QColor(176, 128, 80, 70), 1));
            p.drawLine(QPointF(0, y + (i % 3)), QPointF(kStrip, y + (i % 3)));
        });
    }
    for (int i = 0; i < 260; ++i) {
        const double x = rng.uniform(0, kStrip), y = rng.uniform(kGround + 6, kPanelHeight);
        const double r = rng.uniform(0.8, 2.2) * (0.7 + (y - kGround) / 150.0);
        const bool light = rng.range(0, 2) == 0;
        wrapped(p, [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(light ? QColor(236, 206, 160) : QColor(140, 100, 66));
            p.drawEllipse(QPointF(x, y), r * 1.3, r * 0.8);
        });
    }
    for (int i = 0; i < 30; ++i) {
        const double x = rng.uniform(0, kStrip), y = rng.uniform(kGround + 20, kPanelHeight - 10);
        wrapped(p, [&] {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(150, 104, 64, 160));
            p.drawChord(QRectF(x - 4, y - 2.5, 3.6, 5), 90 * 16, 180 * 16);
            p.drawChord(QRectF(x + 0.4, y - 2.5, 3.6, 5), 270 * 16, 180 * 16);
        });
    }
    // A few bales of hay along the fence.
    for (int i = 0; i < 3; ++i) {
        const double x = 130 + i * 400 + (i == 1 ? 230 : 0);
        wrapped(p, [&] {
            const QRectF bale(x, kGround - 14, 34, 20);
            p.setPen(QPen(QColor(150, 110, 40), 1));
            p.setBrush(QColor(236, 200, 100));
            p.drawRoundedRect(bale, 3, 3);
            p.setPen(QPen(QColor(190, 150, 60), 1));
            for (int s = 1; s < 6; ++s) {
                p.drawLine(QPointF(bale.left() + 2, bale.top() + s * 3.3), QPointF(bale.right() - 2, bale.top() + s * 3.3));
            }
            p.setPen(QPen(QColor(120, 70, 30), 1.5));
            p.drawLine(QPointF(bale.left() + 9, bale.top()), QPointF(bale.left() + 9, bale.bottom()));
            p.drawLine(QPointF(bale.right() - 9, bale.top()), QPointF(bale.right() - 9, bale.bottom()));
        });
    }
}

} // namespace

QImage drawArenaStrip(bool english) {
    QImage strip(kStrip, kPanelHeight, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::black);
    QPainter p(&strip);
    prepare(p);
    drawSky(p);
    drawGrandstand(p);
    drawWall(p, english);
    drawFence(p);
    drawChutes(p);
    drawDirt(p);
    return strip;
}

QImage drawBackgroundSheet(bool english) {
    const QImage strip = drawArenaStrip(english);
    QImage sheet(kSheetWidth, kBgHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&sheet);
    for (int i = 0; i < kPanelCount; ++i) {
        p.drawImage(QPoint(0, i * kPanelHeight), strip, QRect(i * kPanelWidth, 0, kPanelWidth, kPanelHeight));
    }
    return sheet;
}

} // namespace assetgen
