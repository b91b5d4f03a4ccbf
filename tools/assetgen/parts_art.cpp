// parts_art.cpp -- the parts sheet's pieces.
//
// [SECTION] title picture
// [SECTION] digits, point and seconds label
// [SECTION] captions, pointers, location
// [SECTION] dust and snort
#include "parts_art.h"

#include "bull_art.h"
#include "game_formulas.h"
#include "paint_kit.h"
#include "rider_art.h"
#include "sheet_layout.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <vector>

namespace assetgen {
namespace {

const QColor kInk(52, 20, 12);

QLinearGradient goldGradient(double top, double bottom) {
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, QColor(255, 252, 226));
    g.setColorAt(0.45, QColor(255, 222, 64));
    g.setColorAt(1.0, QColor(236, 128, 18));
    return g;
}

// [SECTION] title picture ----------------------------------------------------------------

void drawTitleBackdrop(QPainter& p) {
    QLinearGradient sky(0, 0, 0, 280);
    sky.setColorAt(0.0, QColor(54, 38, 110));
    sky.setColorAt(0.45, QColor(196, 70, 70));
    sky.setColorAt(0.8, QColor(246, 160, 60));
    sky.setColorAt(1.0, QColor(252, 214, 110));
    p.fillRect(QRectF(0, 0, kPictureWidth, kPictureHeight), sky);
    const QPointF sun(268, 176);
    // Rays fanning out from the sun.
    for (int i = 0; i < 18; ++i) {
        QPainterPath ray;
        ray.moveTo(sun);
        ray.lineTo(polar(sun, i * 20.0, 420));
        ray.lineTo(polar(sun, i * 20.0 + 9, 420));
        ray.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 236, 170, 46));
        p.drawPath(ray);
    }
    QRadialGradient disc(sun, 92);
    disc.setColorAt(0.0, QColor(255, 250, 200));
    disc.setColorAt(0.7, QColor(255, 206, 90));
    disc.setColorAt(1.0, QColor(250, 150, 60));
    p.setBrush(disc);
    p.drawEllipse(sun, 92, 92);
    // Mesas and the arena floor.
    QPainterPath mesa;
    mesa.moveTo(0, 250);
    mesa.lineTo(0, 226);
    mesa.lineTo(30, 222);
    mesa.lineTo(40, 206);
    mesa.lineTo(96, 206);
    mesa.lineTo(106, 224);
    mesa.lineTo(150, 228);
    mesa.lineTo(170, 214);
    mesa.lineTo(214, 214);
    mesa.lineTo(222, 230);
    mesa.lineTo(400, 236);
    mesa.lineTo(400, 250);
    mesa.closeSubpath();
    p.setBrush(QColor(120, 56, 70));
    p.drawPath(mesa);
    QLinearGradient dirt(0, 240, 0, 300);
    dirt.setColorAt(0, QColor(170, 100, 60));
    dirt.setColorAt(1, QColor(110, 60, 36));
    p.fillRect(QRectF(0, 244, kPictureWidth, 56), dirt);
}

void drawDustPuffs(QPainter& p, QPointF centre, double size, uint32_t seed) {
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        const QPointF c = centre + QPointF(rng.uniform(-1, 1) * size * 1.3, -rng.uniform(0, 1) * size * 0.6);
        const double r = size * rng.uniform(0.35, 0.6);
        QRadialGradient g(c - QPointF(0, r * 0.4), r * 1.3);
        g.setColorAt(0, QColor(246, 226, 186));
        g.setColorAt(1, QColor(196, 156, 110));
        p.setPen(QPen(QColor(150, 110, 70), 1.0));
        p.setBrush(g);
        p.drawEllipse(c, r, r * 0.85);
    }
}

// The words on the sheet, in the sheet's language.
struct SheetWords {
    QString title, subtitle, howTo1, howTo2, buttons, seconds, unit;
};

SheetWords sheetWords(Words words) {
    if (words == Words::English)
        return {QStringLiteral("MIRON'S RODEO"), QStringLiteral("THE RAPID-FIRE RODEO"),
                QStringLiteral("Click left and right"), QStringLiteral("to keep your balance!"),
                QStringLiteral("◀ LEFT BUTTON   RIGHT BUTTON ▶"), QStringLiteral("sec"),
                QStringLiteral("MIRON")};
    return {QStringLiteral("ミロンのロデオ"), QStringLiteral("MIRON'S RAPID-FIRE RODEO"),
            QStringLiteral("左右クリックで"), QStringLiteral("バランスをとれ！"),
            QStringLiteral("◀ 左ボタン   右ボタン ▶"), QStringLiteral("秒"), QStringLiteral("ミロン")};
}

QImage titlePicture(Words language) {
    const SheetWords words = sheetWords(language);
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    drawTitleBackdrop(p);

    // Miron upright on the kicking bull, placed by the game's own arithmetic and drawn in
    // game coordinates, scaled into the picture.
    constexpr int kFrame = 8;
    constexpr float kPitch = -2.5f;
    constexpr double kScale = 0.92;
    p.save();
    p.translate(174, 110);
    p.scale(kScale, kScale);
    p.translate(-kBullScreenX, -kBullScreenY);
    drawDustPuffs(p, QPointF(kBullScreenX + 60, kBullScreenY + 194), 15, 5);
    p.save();
    p.translate(kBullScreenX, kBullScreenY);
    paintBull(p, kFrame);
    p.restore();
    const RiderPlacement rider = placeRider(0, kPitch, 0);
    p.setPen(Qt::NoPen);
    p.setBrush(ropeColour());
    for (const QPoint& d : ropeDots(0, kPitch, rider)) {
        p.drawRect(QRectF(QPointF(d), QSizeF(3, 3)));
    }
    p.save();
    p.translate(rider.riderX, rider.riderY);
    paintFigure(p, ridingPose(0));
    p.restore();
    p.restore();

    // The title: gold lettering with a heavy outline, slightly slanted.
    QPainterPath title = centredText(words.title, cjkFont(50, true), 200, 58);
    title = QTransform().shear(-0.12, 0).map(title);
    title = fitInto(title, QRectF(14, 6, 372, 58));
    drawLettering(p, title, QBrush(goldGradient(8, 62)), kInk, 8, QColor(255, 255, 255),
                  QPointF(3, 4), QColor(40, 10, 30, 200));
    QPainterPath rodeo = textPath(words.subtitle, cjkFont(12, true), 18, 82);
    drawLettering(p, rodeo, QColor(255, 246, 220), kInk, 3);

    // How to play, and how to start.
    const QFont small = cjkFont(14, true);
    drawLettering(p, textPath(words.howTo1, small, 14, 126), Qt::white, kInk, 4);
    drawLettering(p, textPath(words.howTo2, small, 14, 146), Qt::white, kInk, 4);
    drawLettering(p, textPath(words.buttons, cjkFont(10, true), 14, 166),
                  QColor(255, 230, 140), kInk, 3);
    QPainterPath start = textPath(QStringLiteral("CLICK TO START"), cjkFont(17, true), 12, 272);
    drawLettering(p, start, QBrush(goldGradient(258, 274)), kInk, 5, Qt::transparent, QPointF(2, 2),
                  QColor(0, 0, 0, 150));
    drawLettering(p, textPath(QStringLiteral("(F5)"), cjkFont(11, true), 150, 272), Qt::white, kInk, 3);
    drawLettering(p, textPath(QStringLiteral("© TAPPERHOUSE"), cjkFont(9, true), 12, 292),
                  QColor(250, 236, 210), kInk, 2.5);
    return image;
}

// [SECTION] digits, point and seconds label ----------------------------------------------

// Paths of the ten digits scaled alike so the tallest fits the cell; each centred.
std::vector<QPainterPath> digitPaths(int width, int height, double margin) {
    const QFont font = cjkFont(40, true);
    std::vector<QPainterPath> raw;
    QRectF all;
    for (int d = 0; d < 10; ++d) {
        raw.push_back(textPath(QString::number(d), font, 0, 0));
        all = all.united(raw.back().boundingRect());
    }
    const double s = std::min((width - 2 * margin) / all.width() * 1.05, (height - 2 * margin) / all.height());
    std::vector<QPainterPath> out;
    for (QPainterPath& path : raw) {
        QTransform t;
        t.translate(0, margin - all.top() * s);
        t.scale(s, s);
        QPainterPath q = t.map(path);
        q.translate(width / 2.0 - q.boundingRect().center().x(), 0);
        out.push_back(q);
    }
    return out;
}

void drawDigits(QPainter& p, int width, int height, int pitch, int top, double outline) {
    const std::vector<QPainterPath> digits = digitPaths(width, height, outline / 2 + 1.5);
    for (int d = 0; d < 10; ++d) {
        p.save();
        p.translate(pitch * d, top);
        p.setClipRect(QRectF(0, 0, width, height));
        drawLettering(p, digits[d], QBrush(goldGradient(2, height - 2)), kInk, outline, Qt::transparent,
                      QPointF(1.2, 1.2), QColor(0, 0, 0, 170));
        p.restore();
    }
}

void drawPointAndSeconds(QPainter& p, Words language) {
    const SheetWords words = sheetWords(language);
    p.save();
    p.translate(kPoint.left, kPoint.top);
    QPainterPath dot;
    dot.addEllipse(QPointF(4, kPoint.height() - 6.5), 2.6, 2.6);
    drawLettering(p, dot, QBrush(goldGradient(20, 26)), kInk, 3);
    p.restore();

    p.save();
    p.translate(kSecondsLabel.left, kSecondsLabel.top);
    p.setClipRect(QRectF(0, 0, kSecondsLabel.width(), kSecondsLabel.height()));
    // The English abbreviation is wider than the one character: it takes more of the label.
    const bool wide = language == Words::English;
    QPainterPath sec = fitInto(textPath(words.seconds, cjkFont(26, true), 0, 0),
                               wide ? QRectF(1, 6, 30, 19) : QRectF(2, 3, 24, 22));
    drawLettering(p, sec, QBrush(goldGradient(3, 26)), kInk, 3.5, Qt::transparent, QPointF(1.2, 1.2),
                  QColor(0, 0, 0, 170));
    QPainterPath unit = fitInto(textPath(words.unit, cjkFont(12, true), 0, 0),
                                wide ? QRectF(32, 14, 23, 10) : QRectF(27, 13, 28, 12));
    drawLettering(p, unit, QColor(255, 246, 220), kInk, 2.6);
    p.restore();
}

// [SECTION] captions, pointers, location -------------------------------------------------

void drawCaption(QPainter& p, const SheetRect& rect, const QString& text, bool burst) {
    p.save();
    p.translate(rect.left, rect.top);
    p.setClipRect(QRectF(0, 0, rect.width(), rect.height()));
    const QRectF box(8, 4, rect.width() - 16, rect.height() - 8);
    if (burst) {
        // A jagged flash behind GO!
        QPainterPath star;
        const QPointF c = box.center();
        for (int i = 0; i < 28; ++i) {
            const double a = i * 360.0 / 28;
            const double r = i % 2 ? 0.55 : 1.0;
            const QPointF q = c + QPointF(std::cos(a * 3.14159265 / 180) * 110 * r, std::sin(a * 3.14159265 / 180) * 27 * r);
            i == 0 ? star.moveTo(q) : star.lineTo(q);
        }
        star.closeSubpath();
        QRadialGradient g(c, 110);
        g.setColorAt(0, QColor(255, 255, 200));
        g.setColorAt(1, QColor(255, 180, 40));
        drawShape(p, star, QBrush(g), QColor(200, 60, 20), 1.5);
    } else {
        // Speed lines either side of READY.
        p.setPen(QPen(QColor(255, 240, 180), 3, Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            const double y = 18 + i * 10;
            p.drawLine(QPointF(10 + i * 6, y), QPointF(56 + i * 4, y));
            p.drawLine(QPointF(rect.width() - 10 - i * 6, y), QPointF(rect.width() - 56 - i * 4, y));
        }
    }
    QPainterPath letters = textPath(text, cjkFont(50, true), 0, 0);
    letters = QTransform().shear(-0.18, 0).map(letters);
    letters = fitInto(letters, burst ? QRectF(100, 4, 164, 48) : QRectF(64, 5, 236, 46));
    QLinearGradient fill(0, 6, 0, 50);
    if (burst) {
        fill.setColorAt(0, QColor(255, 244, 150));
        fill.setColorAt(0.5, QColor(255, 96, 36));
        fill.setColorAt(1, QColor(196, 20, 10));
    } else {
        fill.setColorAt(0, QColor(255, 255, 232));
        fill.setColorAt(0.5, QColor(255, 214, 40));
        fill.setColorAt(1, QColor(230, 110, 10));
    }
    drawLettering(p, letters, QBrush(fill), kInk, 7, QColor(255, 255, 255), QPointF(3, 3),
                  QColor(30, 10, 10, 190));
    p.restore();
}

void drawPointer(QPainter& p, const SheetRect& rect, bool pressed) {
    p.save();
    p.translate(rect.left, rect.top);
    p.setClipRect(QRectF(0, 0, rect.width(), rect.height()));
    QPainterPath arrow;
    arrow.moveTo(0.8, 0.8);
    arrow.lineTo(0.8, 13.2);
    arrow.lineTo(4.2, 10.2);
    arrow.lineTo(6.6, 15.2);
    arrow.lineTo(9.0, 14.2);
    arrow.lineTo(6.6, 9.2);
    arrow.lineTo(11.4, 9.2);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(10, 10, 10), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(pressed ? QColor(255, 200, 20) : QColor(255, 255, 255));
    p.drawPath(arrow);
    if (pressed) {
        p.setPen(QPen(QColor(220, 40, 20), 1.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 2.5), QPointF(14, 1));
        p.drawLine(QPointF(12, 5.5), QPointF(15, 5.5));
    }
    p.restore();
}

void drawLocation(QPainter& p) {
    const SheetRect& r = kLocationCaption;
    p.save();
    p.translate(r.left, r.top);
    QLinearGradient wood(0, 0, 0, r.height());
    wood.setColorAt(0, QColor(150, 92, 48));
    wood.setColorAt(1, QColor(100, 58, 30));
    p.setPen(QPen(QColor(40, 20, 10), 1.2));
    p.setBrush(wood);
    p.drawRoundedRect(QRectF(0.6, 0.6, r.width() - 1.2, r.height() - 1.2), 3, 3);
    QPainterPath text = fitInto(textPath(QStringLiteral("TEXAS  ARENA"), cjkFont(12, true), 0, 0),
                                QRectF(8, 3, r.width() - 16, r.height() - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 180));
    p.drawPath(text);
    p.setBrush(QColor(255, 220, 80));
    p.drawEllipse(QPointF(4.2, r.height() / 2.0), 1.3, 1.3);
    p.drawEllipse(QPointF(r.width() - 4.2, r.height() / 2.0), 1.3, 1.3);
    p.restore();
}

// [SECTION] dust and snort ---------------------------------------------------------------

void drawDustFrame(QPainter& p, int k) {
    const SheetRect r = dustFrame(k);
    p.save();
    p.translate(r.left, r.top);
    p.setClipRect(QRectF(0, 0, r.width(), r.height()));
    Rng rng(31);
    // The cloud billows up and out from the hooves, then thins out in its last frame.
    const double grow = 0.62 + 0.16 * k;
    for (int i = 0; i < 12; ++i) {
        const double ax = rng.uniform(-1, 1), ay = rng.uniform(0, 1), ar = rng.uniform(0.6, 1.0);
        if (k == 3 && i % 3 == 1) {
            continue;
        }
        const double rad = (6 + 8 * ar) * grow * (k == 3 ? 0.85 : 1.0);
        const double cx = std::clamp(38 + ax * 26 * grow, rad + 2, r.width() - rad - 2);
        const double cy = std::clamp(52 - ay * 34 * grow, rad * 0.82 + 2, r.height() - rad * 0.82 - 2);
        QRadialGradient g(QPointF(cx - rad * 0.3, cy - rad * 0.4), rad * 1.4);
        g.setColorAt(0, QColor(252, 240, 212));
        g.setColorAt(0.6, QColor(230, 202, 156));
        g.setColorAt(1, QColor(196, 158, 112));
        p.setPen(QPen(QColor(176, 136, 94), 1.0));
        p.setBrush(g);
        p.drawEllipse(QPointF(cx, cy), rad, rad * 0.82);
    }
    p.restore();
}

void drawSnortFrame(QPainter& p, int f, QPointF origin) {
    const SheetRect r = snortFrame(f);
    p.save();
    p.translate(r.left, r.top);
    p.setClipRect(QRectF(0, 0, r.width(), r.height()));
    // Puffs blown down and forward from the nostril, bigger in the second frame.
    const double reach = f == 0 ? 0.6 : 1.0;
    for (int i = 0; i < 4; ++i) {
        const double t = (i + 1) / 4.0;
        const QPointF c = origin + QPointF(-30 * t * reach - 2, 20 * t * reach + 3);
        const double rad = (3.5 + 7 * t) * (0.7 + 0.3 * reach);
        QRadialGradient g(c - QPointF(rad * 0.3, rad * 0.3), rad * 1.3);
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(1, QColor(200, 208, 220));
        p.setPen(QPen(QColor(150, 156, 170), 1.0));
        p.setBrush(g);
        p.drawEllipse(c, rad, rad * 0.8);
    }
    p.restore();
}

} // namespace

QImage drawTitlePicture(Words words) { return titlePicture(words); }

QImage drawPartsSheet(const std::array<QPointF, 2>& nostrils, Words words) {
    QImage sheet = transparentImage(kSheetWidth, kPartsHeight);
    QPainter p(&sheet);
    prepare(p);
    p.drawImage(0, 0, titlePicture(words));
    drawDigits(p, 33, 37, 34, 301, 4.0);
    drawDigits(p, 26, 29, 27, 339, 3.5);
    drawPointAndSeconds(p, words);
    drawCaption(p, kReadyCaption, QStringLiteral("READY"), false);
    drawCaption(p, kGoCaption, QStringLiteral("GO!"), true);
    drawPointer(p, kPointerUp, false);
    drawPointer(p, kPointerDown, true);
    drawLocation(p);
    for (int k = 0; k < 4; ++k) {
        drawDustFrame(p, k);
    }
    for (int f = 0; f < 2; ++f) {
        // Snort frame f is shown at (99 - 6f, 266 - 3f) over bull frame f at (105, 100).
        const QPointF origin = nostrils[f] + QPointF(kBullScreenX, kBullScreenY) -
                               QPointF(kSnortScreen.x - 6 * f, kSnortScreen.y - 3 * f);
        drawSnortFrame(p, f, origin);
    }
    return sheet;
}

} // namespace assetgen
