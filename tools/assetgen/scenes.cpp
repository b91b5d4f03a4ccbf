// scenes.cpp -- composed scenes and contact sheets.
//
// [SECTION] drawing sheet rectangles like the game's sprites
// [SECTION] scenes
// [SECTION] contact sheets
#include "scenes.h"

#include "bull_art.h"
#include "game_formulas.h"
#include "paint_kit.h"
#include "sheet_layout.h"

#include <QDir>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

// [SECTION] drawing sheet rectangles -----------------------------------------------------

// Keyed copy of a sheet rectangle to a destination rectangle (nearest-neighbour stretch),
// clipped to the picture, as the game's sprites are drawn.
void blit(QImage& screen, const IndexedImage& sheet, const std::array<Rgb, 256>& table, const SheetRect& src,
          const QRect& dst) {
    if (dst.width() <= 0 || dst.height() <= 0) return;
    for (int y = std::max(0, dst.top()); y <= std::min(screen.height() - 1, dst.bottom()); ++y) {
        const int sy = src.top + (y - dst.top()) * src.height() / dst.height();
        QRgb* line = reinterpret_cast<QRgb*>(screen.scanLine(y));
        for (int x = std::max(0, dst.left()); x <= std::min(screen.width() - 1, dst.right()); ++x) {
            const int sx = src.left + (x - dst.left()) * src.width() / dst.width();
            const uint8_t i = sheet.at(sx, sy);
            if (i != 0) line[x] = qRgb(table[i].r, table[i].g, table[i].b);
        }
    }
}

void sprite(QImage& screen, const IndexedImage& sheet, const std::array<Rgb, 256>& table, const SheetRect& src,
            int x, int y) {
    blit(screen, sheet, table, src, QRect(x, y, src.width(), src.height()));
}

// [SECTION] scenes -----------------------------------------------------------------------

enum class Fall { None, Falling, Lying, Puffed };

struct Scene {
    const char* file;
    float scroll = 0, bounce = 0;
    int bullFrame = 0;
    float runOff = 0;
    int snort = -1; // snort frame, or none
    int tilt = 0;
    float pitch = 0;
    int anim = 0;
    bool rope = true;
    Fall fall = Fall::None;
    bool fallRight = true;
    int fallFrame = 0;
    float riderX = 0, riderY = 0;
    std::vector<std::pair<QPoint, int>> dust;
    int caption = 0; // 1 READY, 2 GO!
    float captionScale = 1;
    bool title = false;
    unsigned elapsedMs = 0;
    QPoint pointer{-1, -1};
    bool pressed = false;
};

QImage compose(const Sheets& s, const Scene& sc) {
    QImage screen(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    screen.fill(Qt::black);
    // Background strip: the panel under the left edge, then the next two.
    const int x0 = static_cast<int>(std::trunc(-sc.scroll)) % 400;
    const int first = static_cast<int>(std::trunc(sc.scroll * 0.0025f));
    const int y = static_cast<int>(std::trunc(sc.bounce - 50));
    for (int i = 0; i < 3; ++i) {
        const int panel = (first + i) % 3;
        sprite(screen, s.bg, s.table, {0, 350 * panel, 400, 350 * panel + 350}, x0 + 400 * i, y);
    }
    sprite(screen, s.cow, s.table, bullFrame(sc.bullFrame), static_cast<int>(std::trunc(105 - sc.runOff)), 100);
    if (sc.snort >= 0) {
        sprite(screen, s.parts, s.table, snortFrame(sc.snort),
               static_cast<int>(std::trunc(99 - sc.runOff - 6 * sc.snort)), 266 - 3 * sc.snort);
    }
    if (sc.fall == Fall::None) {
        const RiderPlacement rider = placeRider(sc.tilt, sc.pitch, sc.anim);
        if (sc.rope) {
            for (const QPoint& d : ropeDots(sc.tilt, sc.pitch, rider)) {
                sprite(screen, s.cow, s.table, kRopeDot, d.x(), d.y());
            }
        }
        sprite(screen, s.miron, s.table, rider.source, rider.position.x(), rider.position.y());
    } else {
        const int rx = static_cast<int>(std::trunc(sc.riderX));
        const SheetRect lie = sc.fallRight ? kLieRight : kLieLeft;
        if (sc.fall == Fall::Falling) {
            const SheetRect f = sc.fallRight ? kFallRight[sc.fallFrame] : kFallLeft[sc.fallFrame];
            sprite(screen, s.miron, s.table, f, rx, static_cast<int>(std::trunc(sc.riderY)));
        } else if (sc.fall == Fall::Lying) {
            sprite(screen, s.miron, s.table, lie, rx, 220);
        } else {
            // After the plop the upper half of the lying frame is drawn at twice its height.
            const SheetRect half{lie.left, lie.top, lie.right, lie.top + (sc.fallRight ? 48 : 42)};
            blit(screen, s.miron, s.table, half, QRect(rx, 220 - 40, 122, lie.height()));
        }
    }
    for (const auto& [at, k] : sc.dust) {
        sprite(screen, s.parts, s.table, dustFrame(k), at.x(), at.y());
    }
    if (sc.caption) {
        const float w = sc.captionScale * 364, h = sc.captionScale * 56;
        const int cx = static_cast<int>(std::trunc((400 - w) * 0.5f + 4));
        const int cy = static_cast<int>(std::trunc((300 - h) * 0.5f));
        const int right = static_cast<int>(std::trunc(cx + w)), bottom = static_cast<int>(std::trunc(cy + h));
        blit(screen, s.parts, s.table, sc.caption == 1 ? kReadyCaption : kGoCaption,
             QRect(QPoint(cx, cy), QPoint(right - 1, bottom - 1)));
    }
    // Time digits "%07.3f".
    char text[32];
    std::snprintf(text, sizeof text, "%07.3f", sc.elapsedMs * 0.001);
    const int bigX[] = {76, 110, 144}, smallX[] = {186, 213, 240};
    for (int i = 0; i < 3; ++i) {
        sprite(screen, s.parts, s.table, bigDigit(text[i] - '0'), bigX[i], 1);
        sprite(screen, s.parts, s.table, smallDigit(text[4 + i] - '0'), smallX[i], 8);
    }
    sprite(screen, s.parts, s.table, kPoint, 178, 8);
    sprite(screen, s.parts, s.table, kSecondsLabel, 267, 8);
    sprite(screen, s.parts, s.table, kLocationCaption, kLocationScreen.x, kLocationScreen.y);
    if (sc.title) {
        sprite(screen, s.parts, s.table, kTitle, 0, 0);
    }
    if (sc.pointer.x() >= 0) {
        sprite(screen, s.parts, s.table, sc.pressed ? kPointerDown : kPointerUp, sc.pointer.x(), sc.pointer.y());
    }
    return screen;
}

std::vector<Scene> scenes() {
    std::vector<Scene> out;
    Scene title{"scene-title.png"};
    title.title = true;
    title.pointer = {232, 212};
    out.push_back(title);

    Scene ready{"scene-ready.png"};
    ready.scroll = 60;
    ready.caption = 1;
    ready.captionScale = 0.72f;
    out.push_back(ready);

    Scene go{"scene-go.png"};
    go.scroll = 250;
    go.caption = 2;
    go.elapsedMs = 312;
    go.pointer = {300, 150};
    out.push_back(go);

    Scene upright{"scene-upright.png"};
    upright.scroll = 140;
    upright.elapsedMs = 9874;
    upright.pointer = {330, 120};
    out.push_back(upright);

    Scene trot{"scene-trot.png"};
    trot.scroll = 700;
    trot.bullFrame = 1;
    trot.anim = 1;
    trot.snort = 1;
    trot.elapsedMs = 16280;
    trot.tilt = -1;
    out.push_back(trot);

    Scene rear{"scene-rear.png"};
    rear.scroll = 520;
    rear.pitch = 3.75f;
    rear.bullFrame = 5;
    rear.bounce = 0.5f * 3.75f * 4;
    rear.tilt = 1;
    rear.elapsedMs = 23456;
    rear.dust = {{{100 + 3 * 5, 240 - 3}, 2}};
    out.push_back(rear);

    Scene kick{"scene-kick.png"};
    kick.scroll = 880;
    kick.pitch = -3.75f;
    kick.bullFrame = 9;
    kick.bounce = 0.5f * 3.75f * 4;
    kick.tilt = -2;
    kick.elapsedMs = 41007;
    kick.dust = {{{220 + 5 * 2, 240 - 2}, 1}};
    kick.pressed = true;
    kick.pointer = {120, 60};
    out.push_back(kick);

    Scene lean{"scene-lean.png"};
    lean.scroll = 1100;
    lean.pitch = 1.6f;
    lean.bullFrame = 3;
    lean.bounce = 0.4f * 1.6f * 4;
    lean.tilt = 4;
    lean.elapsedMs = 58210;
    out.push_back(lean);

    Scene fall{"scene-fall.png"};
    const RiderPlacement last = placeRider(4, 0, 0);
    fall.scroll = 300;
    fall.runOff = 90;
    fall.fall = Fall::Falling;
    fall.fallFrame = 1;
    fall.riderX = last.riderX;
    fall.riderY = last.riderY + 45;
    fall.elapsedMs = 64321;
    out.push_back(fall);

    Scene fallLeft{"scene-fall-left.png"};
    const RiderPlacement lastLeft = placeRider(-4, 0, 0);
    fallLeft.scroll = 1000;
    fallLeft.runOff = 60;
    fallLeft.fall = Fall::Falling;
    fallLeft.fallRight = false;
    fallLeft.fallFrame = 2;
    fallLeft.riderX = lastLeft.riderX;
    fallLeft.riderY = lastLeft.riderY + 70;
    fallLeft.elapsedMs = 7777;
    out.push_back(fallLeft);

    Scene landed{"scene-landed.png"};
    landed.scroll = 300;
    landed.runOff = 400;
    landed.fall = Fall::Lying;
    landed.riderX = last.riderX;
    landed.elapsedMs = 64321;
    out.push_back(landed);

    Scene puffed = landed;
    puffed.file = "scene-landed-pu.png";
    puffed.fall = Fall::Puffed;
    out.push_back(puffed);
    return out;
}

// [SECTION] contact sheets ---------------------------------------------------------------

QImage checkerUnder(const QImage& art) {
    QImage out(art.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    for (int y = 0; y < art.height(); y += 8) {
        for (int x = 0; x < art.width(); x += 8) {
            p.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(180, 200, 220) : QColor(150, 172, 196));
        }
    }
    p.drawImage(0, 0, art);
    return out;
}

void markRect(QPainter& p, const SheetRect& r, const QColor& c, int scale) {
    p.setPen(QPen(c, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(r.left * scale, r.top * scale, r.width() * scale - 1, r.height() * scale - 1));
}

void markPoint(QPainter& p, double x, double y, const QColor& c, int scale) {
    const QPointF q((x + 0.5) * scale, (y + 0.5) * scale);
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(q - QPointF(4, 0), q + QPointF(4, 0));
    p.drawLine(q - QPointF(0, 4), q + QPointF(0, 4));
    p.setPen(QPen(c, 1.5));
    p.drawLine(q - QPointF(4, 0), q + QPointF(4, 0));
    p.drawLine(q - QPointF(0, 4), q + QPointF(0, 4));
}

QImage scaled(const QImage& image, int scale) {
    return image.scaled(image.width() * scale, image.height() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QImage cowContact(const Sheets& s) {
    QImage out = scaled(checkerUnder(toImage(s.cow, s.table)), 1);
    QPainter p(&out);
    for (int k = 0; k < kBullFrameCount; ++k) {
        markRect(p, bullFrame(k), QColor(0, 255, 0), 1);
        for (const QPointF& h : bullHarnessPoints(k)) markPoint(p, h.x() + 1, bullFrame(k).top + h.y() + 1, Qt::cyan, 1);
    }
    markRect(p, kRopeDot, Qt::magenta, 1);
    return out;
}

QImage mironContact(const Sheets& s) {
    QImage out = scaled(checkerUnder(toImage(s.miron, s.table)), 2);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 10; ++row) {
        const RiderFrame& f = kRiderFrames[row];
        markRect(p, {f.x, f.y, f.x + f.width, f.y + f.height}, QColor(0, 255, 0), 2);
    }
    for (const SheetRect& r : fallFrames()) {
        markRect(p, r, QColor(0, 200, 255), 2);
    }
    for (int row = 0; row < 10; ++row) {
        markPoint(p, kRiderFrames[row].footX, kRiderFrames[row].footY, Qt::yellow, 2);
        markPoint(p, kRiderHands[row].x, kRiderHands[row].y, Qt::red, 2);
    }
    return out;
}

QImage partsContact(const Sheets& s) {
    QImage out = scaled(checkerUnder(toImage(s.parts, s.table)), 2);
    QPainter p(&out);
    const std::vector<SheetRect> parts = partsPieces();
    for (const SheetRect& r : parts) markRect(p, r, QColor(0, 255, 0), 2);
    return out;
}

QImage stripContact(const Sheets& s) {
    // Panels 0 | 1 | 2 | 0, as the strip scrolls; the seams are marked above and below.
    QImage out(1600, 370, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    for (int i = 0; i < 4; ++i) {
        const int panel = i % 3;
        QImage piece = toImage(s.bg, s.table).copy(0, 350 * panel, 400, 350);
        QPainter p(&out);
        p.drawImage(400 * i, 10, piece);
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(400 * i, 0, 400 * i, 8);
        p.drawLine(400 * i, 362, 400 * i, 370);
    }
    return out;
}

bool save(const QImage& image, const QString& path, std::vector<std::string>& written) {
    if (!straightAlpha(image).save(path, "PNG")) return false;
    written.push_back(path.toStdString());
    return true;
}

} // namespace

bool writeContactSheets(const Sheets& s, const std::string& docsDir, std::vector<std::string>& written) {
    const QString dir = QString::fromStdString(docsDir) + "/assets";
    QDir().mkpath(dir);
    bool ok = true;
    for (const Scene& sc : scenes()) {
        ok &= save(compose(s, sc), dir + "/" + sc.file, written);
    }
    ok &= save(cowContact(s), dir + "/sheet-cow.png", written);
    ok &= save(mironContact(s), dir + "/sheet-miron.png", written);
    ok &= save(partsContact(s), dir + "/sheet-parts.png", written);
    ok &= save(stripContact(s), dir + "/sheet-bg-strip.png", written);
    return ok;
}

} // namespace assetgen
