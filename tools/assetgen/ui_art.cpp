// ui_art.cpp -- toolbar pictures, logo, splashes, records table, credits and icons.
//
// [SECTION] toolbar buttons
// [SECTION] logo, splashes, credits
// [SECTION] records table
// [SECTION] icons
#include "ui_art.h"

#include "paint_kit.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>

namespace assetgen {
namespace {

// [SECTION] toolbar buttons --------------------------------------------------------------

enum class Look { Dark, Bright, Grey };

QColor tone(const QColor& c, Look look) {
    switch (look) {
    case Look::Dark:
        return mix(shade(c, 0.72), QColor(90, 90, 90), 0.15);
    case Look::Bright:
        return shade(c, 1.12);
    case Look::Grey: {
        const int g = qGray(c.rgb());
        const int v = 150 + g * 70 / 255;
        return QColor(v, v, v);
    }
    }
    return c;
}

QColor inkFor(Look look) { return look == Look::Grey ? QColor(128, 128, 128) : QColor(30, 20, 16); }

using Glyph = std::function<void(QPainter&, Look)>;

void glow(QPainter& p, Look look, const QColor& c) {
    if (look != Look::Bright) return;
    QRadialGradient g(QPointF(12, 12), 12);
    g.setColorAt(0, QColor(c.red(), c.green(), c.blue(), 150));
    g.setColorAt(1, QColor(c.red(), c.green(), c.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(12, 12), 12, 12);
}

void badge(QPainter& p, Look look, const QColor& c) {
    QRadialGradient g(QPointF(9, 8), 13);
    g.setColorAt(0, tone(shade(c, 1.35), look));
    g.setColorAt(1, tone(c, look));
    QPainterPath disc;
    disc.addEllipse(QPointF(12, 12), 9.6, 9.6);
    drawShape(p, disc, QBrush(g), inkFor(look), 0.9);
}

void glyphNew(QPainter& p, Look look) {
    glow(p, look, QColor(120, 255, 120));
    badge(p, look, QColor(40, 150, 50));
    QPainterPath play;
    play.moveTo(9.5, 7);
    play.lineTo(17.5, 12);
    play.lineTo(9.5, 17);
    play.closeSubpath();
    drawShape(p, play, tone(QColor(255, 255, 240), look), inkFor(look), 0.6);
}

void glyphPause(QPainter& p, Look look) {
    glow(p, look, QColor(255, 220, 80));
    badge(p, look, QColor(220, 150, 20));
    for (double x : {8.5, 13.5}) {
        QPainterPath bar;
        bar.addRoundedRect(QRectF(x, 7, 3.2, 10), 1, 1);
        drawShape(p, bar, tone(QColor(255, 255, 240), look), inkFor(look), 0.6);
    }
}

void glyphStop(QPainter& p, Look look) {
    glow(p, look, QColor(255, 110, 90));
    badge(p, look, QColor(200, 40, 36));
    QPainterPath square;
    square.addRoundedRect(QRectF(8, 8, 8, 8), 1.2, 1.2);
    drawShape(p, square, tone(QColor(255, 255, 240), look), inkFor(look), 0.6);
}

void glyphRecords(QPainter& p, Look look) {
    glow(p, look, QColor(255, 230, 100));
    const QColor gold = tone(QColor(250, 200, 40), look);
    QLinearGradient g(5, 0, 19, 0);
    g.setColorAt(0, tone(QColor(255, 240, 150), look));
    g.setColorAt(1, gold);
    QPainterPath cup;
    cup.moveTo(6.5, 3.5);
    cup.lineTo(17.5, 3.5);
    cup.cubicTo(17.5, 11, 15, 13.5, 12, 13.5);
    cup.cubicTo(9, 13.5, 6.5, 11, 6.5, 3.5);
    cup.closeSubpath();
    QPainterPath handles;
    handles.addEllipse(QPointF(5.5, 7), 3, 3);
    handles.addEllipse(QPointF(18.5, 7), 3, 3);
    p.setPen(QPen(inkFor(look), 2.6));
    p.setBrush(Qt::NoBrush);
    p.drawPath(handles);
    p.setPen(QPen(gold, 1.2));
    p.drawPath(handles);
    QPainterPath stem;
    stem.addRect(QRectF(10.5, 13, 3, 4));
    stem.addRoundedRect(QRectF(7, 17, 10, 3.5), 1, 1);
    drawGroup(p, {{cup, QBrush(g)}, {stem, gold}}, inkFor(look), 0.8);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const QPointF q = polar(QPointF(12, 8), -90 + i * 36.0, i % 2 ? 1.2 : 2.7);
        i == 0 ? star.moveTo(q) : star.lineTo(q);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(tone(QColor(255, 255, 230), look));
    p.drawPath(star);
}

void glyphHelp(QPainter& p, Look look) {
    glow(p, look, QColor(130, 190, 255));
    badge(p, look, QColor(40, 90, 200));
    QPainterPath q = fitInto(textPath(QStringLiteral("?"), cjkFont(20, true), 0, 0), QRectF(7, 5, 10, 14));
    drawLettering(p, q, tone(QColor(255, 255, 240), look), inkFor(look), 1.4);
}

void glyphAbout(QPainter& p, Look look) {
    glow(p, look, QColor(255, 200, 130));
    badge(p, look, QColor(150, 90, 40));
    QPainterPath i = fitInto(textPath(QStringLiteral("i"), cjkFont(20, true), 0, 0), QRectF(8, 5, 8, 14));
    drawLettering(p, i, tone(QColor(255, 250, 230), look), inkFor(look), 1.4);
}

void glyphExit(QPainter& p, Look look) {
    glow(p, look, QColor(255, 160, 120));
    // A door ajar, and an arrow going out of it.
    QPainterPath frame;
    frame.addRect(QRectF(4, 3, 11, 18));
    drawShape(p, frame, tone(QColor(60, 40, 30), look), inkFor(look), 0.8);
    QPainterPath door;
    door.moveTo(4, 3);
    door.lineTo(11, 5.5);
    door.lineTo(11, 23);
    door.lineTo(4, 21);
    door.closeSubpath();
    drawShape(p, door, tone(QColor(176, 110, 56), look), inkFor(look), 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(tone(QColor(250, 210, 80), look));
    p.drawEllipse(QPointF(9.3, 13.5), 1.1, 1.1);
    QPainterPath arrow;
    arrow.moveTo(12.5, 10.5);
    arrow.lineTo(17, 10.5);
    arrow.lineTo(17, 7.5);
    arrow.lineTo(22, 12.5);
    arrow.lineTo(17, 17.5);
    arrow.lineTo(17, 14.5);
    arrow.lineTo(12.5, 14.5);
    arrow.closeSubpath();
    drawShape(p, arrow, tone(QColor(220, 40, 30), look), inkFor(look), 0.8);
}

QImage button(const Glyph& glyph, Look look) {
    QImage image = transparentImage(24, 24);
    QPainter p(&image);
    prepare(p);
    glyph(p, look);
    return image;
}

// [SECTION] logo, splashes, credits ------------------------------------------------------

// The maker's mark: a pair of horns over the name.
void drawHorns(QPainter& p, QPointF centre, double size, const QColor& horn, const QColor& ink) {
    for (int side : {-1, 1}) {
        QPainterPath h;
        h.moveTo(centre + QPointF(side * size * 0.15, 0));
        h.cubicTo(centre + QPointF(side * size * 0.7, size * 0.15), centre + QPointF(side * size * 1.1, -size * 0.2),
                  centre + QPointF(side * size * 1.0, -size * 0.75));
        h.cubicTo(centre + QPointF(side * size * 0.85, -size * 0.35), centre + QPointF(side * size * 0.55, -size * 0.2),
                  centre + QPointF(side * size * 0.1, -size * 0.3));
        h.closeSubpath();
        drawShape(p, h, horn, ink, 0.8);
    }
    QPainterPath head;
    head.addEllipse(centre + QPointF(0, -size * 0.1), size * 0.32, size * 0.3);
    drawShape(p, head, QColor(150, 80, 40), ink, 0.8);
}

QImage logo() {
    QImage image(125, 27, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    QLinearGradient back(0, 0, 0, 27);
    back.setColorAt(0, QColor(120, 30, 30));
    back.setColorAt(1, QColor(70, 14, 16));
    p.fillRect(QRect(0, 0, 125, 27), back);
    p.setPen(QPen(QColor(230, 180, 80), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 122, 24));
    drawHorns(p, QPointF(14, 17), 10, QColor(246, 236, 210), QColor(30, 10, 10));
    QPainterPath name = fitInto(textPath(QStringLiteral("TAPPERHOUSE"), cjkFont(16, true), 0, 0), QRectF(28, 6, 92, 15));
    drawLettering(p, name, QColor(255, 224, 120), QColor(30, 10, 10), 2.4);
    return image;
}

// Title lettering over the word PRESENTS, on black; `look` 0 white, 1 white-grey dither,
// 2 grey. The English splash carries the game's English name.
QImage splash(int look, bool english) {
    QImage image(170, 66, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QImage letters = transparentImage(170, 66);
    {
        QPainter p(&letters);
        prepare(p);
        const QString name = english ? QStringLiteral("MIRON'S RODEO") : QStringLiteral("ミロンのロデオ");
        QPainterPath title = fitInto(textPath(name, cjkFont(30, true), 0, 0), QRectF(6, 4, 158, 36));
        QPainterPath presents = fitInto(textPath(QStringLiteral("P R E S E N T S"), cjkFont(14, true), 0, 0),
                                        QRectF(28, 46, 114, 14));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(title);
        p.drawPath(presents);
    }
    for (int y = 0; y < 66; ++y) {
        for (int x = 0; x < 170; ++x) {
            const int a = qAlpha(letters.pixel(x, y));
            if (a == 0) continue;
            int level = 255;
            if (look == 1) level = (x + y) % 2 ? 255 : 150;
            if (look == 2) level = 150;
            const int v = std::max(1, level * a / 255); // never pure black: black is the key
            image.setPixel(x, y, qRgb(v, v, v));
        }
    }
    return image;
}

QImage credits() {
    QImage image(328, 121, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    prepare(p);
    QLinearGradient back(0, 0, 0, 121);
    back.setColorAt(0, QColor(40, 24, 60));
    back.setColorAt(1, QColor(110, 40, 30));
    p.fillRect(QRect(0, 0, 328, 121), back);
    drawHorns(p, QPointF(62, 36), 20, QColor(246, 236, 210), QColor(20, 8, 8));
    QPainterPath name = fitInto(textPath(QStringLiteral("TAPPERHOUSE"), cjkFont(28, true), 0, 0), QRectF(92, 12, 220, 30));
    drawLettering(p, name, QColor(255, 220, 100), QColor(20, 8, 8), 4, Qt::transparent, QPointF(2, 2),
                  QColor(0, 0, 0, 160));
    p.setPen(QPen(QColor(230, 180, 80), 1));
    p.drawLine(QPointF(20, 52), QPointF(308, 52));
    const QFont head = cjkFont(10, true), body = cjkFont(11, true);
    const char* const rows[][2] = {{"GAME DESIGN & PROGRAM", "TAPPERHOUSE"},
                                   {"GRAPHICS & ANIMATION", "TAPPERHOUSE ART TEAM"},
                                   {"MUSIC & SOUND", "TAPPERHOUSE SOUND TEAM"},
                                   {"SPECIAL THANKS", "ALL RODEO FANS"}};
    for (int i = 0; i < 4; ++i) {
        const double y = 70 + i * 15;
        drawLettering(p, textPath(QString::fromUtf8(rows[i][0]), head, 22, y), QColor(255, 170, 120), QColor(20, 8, 8), 2);
        drawLettering(p, textPath(QString::fromUtf8(rows[i][1]), body, 170, y), Qt::white, QColor(20, 8, 8), 2);
    }
    return image;
}

// [SECTION] records table ----------------------------------------------------------------

// Ten rows; a row's texts are drawn by the dialog from y = 35 + 19 i (name at 44, time
// right-aligned in 199..272, unit at 280).
QImage recordsTable(bool english) {
    QImage image(350, 232, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter p(&image);
    prepare(p);
    const QFont titles = cjkFont(15, true);
    const QColor red(230, 40, 40), grey(110, 110, 110);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawPath(textPath(english ? QStringLiteral("PLAYER") : QStringLiteral("玩家"), titles, 44, 24));
    p.drawPath(textPath(english ? QStringLiteral("SCORE") : QStringLiteral("成績"), titles, 228, 24));
    p.setPen(QPen(grey, 2));
    p.drawLine(QPointF(4, 30), QPointF(346, 30));
    const QFont number = cjkFont(12, true);
    for (int i = 0; i < 10; ++i) {
        const double y = 35 + 19 * i;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(190, 24, 24));
        p.drawRoundedRect(QRectF(8, y, 28, 16), 2.5, 2.5);
        p.setBrush(Qt::white);
        QPainterPath n = centredText(QString::number(i + 1), number, 22, y + 13);
        p.drawPath(n);
        p.setPen(QPen(grey, 1));
        p.drawLine(QPointF(4, y + 17.5), QPointF(346, y + 17.5));
    }
    return image;
}

// [SECTION] icons ------------------------------------------------------------------------

// The program: a bull's face with its horns, seen from the front, under a cowboy hat.
QImage programIcon(int size) {
    QImage image = transparentImage(size, size);
    QPainter p(&image);
    prepare(p);
    p.scale(size / 64.0, size / 64.0);
    const QColor ink(36, 16, 10);
    const double w = size <= 16 ? 2.4 : size <= 32 ? 1.6 : 1.2;
    for (int side : {-1, 1}) {
        QPainterPath horn;
        horn.moveTo(32 + side * 12, 30);
        horn.cubicTo(32 + side * 24, 30, 32 + side * 30, 24, 32 + side * 30, 10);
        horn.cubicTo(32 + side * 26, 20, 32 + side * 20, 23, 32 + side * 12, 23);
        horn.closeSubpath();
        QLinearGradient g(32, 30, 32 + side * 30, 10);
        g.setColorAt(0, QColor(246, 236, 206));
        g.setColorAt(1, QColor(150, 130, 110));
        drawShape(p, horn, QBrush(g), ink, w);
    }
    QPainterPath face;
    face.moveTo(18, 24);
    face.cubicTo(18, 14, 46, 14, 46, 24);
    face.cubicTo(46, 36, 44, 44, 42, 50);
    face.cubicTo(40, 60, 24, 60, 22, 50);
    face.cubicTo(20, 44, 18, 36, 18, 24);
    QRadialGradient fg(QPointF(28, 26), 30);
    fg.setColorAt(0, QColor(190, 110, 56));
    fg.setColorAt(1, QColor(120, 62, 30));
    drawShape(p, face, QBrush(fg), ink, w);
    QPainterPath muzzle;
    muzzle.addEllipse(QPointF(32, 50), 10, 7.5);
    drawShape(p, muzzle, QColor(230, 176, 140), ink, w * 0.8);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 30, 24));
    p.drawEllipse(QPointF(28, 50), 2, 2.6);
    p.drawEllipse(QPointF(36, 50), 2, 2.6);
    p.setPen(QPen(QColor(240, 200, 60), 2.2));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(28, 51, 8, 8), 180 * 16, 180 * 16);
    for (int side : {-1, 1}) {
        p.setPen(QPen(ink, 0.8));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(32 + side * 7, 34), 3.2, 2.6);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 20, 20));
        p.drawEllipse(QPointF(32 + side * 7, 34.3), 1.7, 1.7);
        p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32 + side * 11, 29), QPointF(32 + side * 3.5, 31.5));
    }
    // The hat.
    QPainterPath brim;
    brim.moveTo(10, 18);
    brim.cubicTo(20, 24, 44, 24, 54, 18);
    brim.cubicTo(46, 25, 18, 25, 10, 18);
    QPainterPath crown;
    crown.moveTo(21, 20);
    crown.cubicTo(20, 8, 24, 3, 29, 4);
    crown.cubicTo(31, 6, 33, 6, 35, 4);
    crown.cubicTo(40, 3, 44, 8, 43, 20);
    crown.closeSubpath();
    QLinearGradient hg(20, 3, 44, 22);
    hg.setColorAt(0, QColor(236, 190, 110));
    hg.setColorAt(1, QColor(176, 120, 56));
    drawGroup(p, {{crown, QBrush(hg)}, {brim, QBrush(hg)}}, ink, w);
    p.setPen(QPen(QColor(120, 30, 30), 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(21.3, 16.5), QPointF(42.7, 16.5));
    return image;
}

// Send: an envelope with an arrow flying out.
QImage sendIcon() {
    QImage image = transparentImage(16, 16);
    QPainter p(&image);
    prepare(p);
    const QColor ink(30, 30, 50);
    QPainterPath env;
    env.addRect(QRectF(1.5, 5.5, 10, 8));
    drawShape(p, env, QColor(250, 250, 240), ink, 0.6);
    p.setPen(QPen(ink, 0.9));
    p.drawLine(QPointF(1.5, 5.5), QPointF(6.5, 10));
    p.drawLine(QPointF(11.5, 5.5), QPointF(6.5, 10));
    QPainterPath arrow;
    arrow.moveTo(8, 6);
    arrow.lineTo(11.5, 2.5);
    arrow.lineTo(10, 1);
    arrow.lineTo(15, 1);
    arrow.lineTo(15, 6);
    arrow.lineTo(13.5, 4.5);
    arrow.lineTo(10, 8);
    arrow.closeSubpath();
    drawShape(p, arrow, QColor(230, 50, 30), ink, 0.5);
    return image;
}

// Name entry: a gold medal with a pen.
QImage nameIcon() {
    QImage image = transparentImage(32, 32);
    QPainter p(&image);
    prepare(p);
    const QColor ink(40, 24, 10);
    QPainterPath ribbon;
    ribbon.moveTo(9, 2);
    ribbon.lineTo(15, 2);
    ribbon.lineTo(18, 12);
    ribbon.lineTo(12, 12);
    ribbon.closeSubpath();
    ribbon.moveTo(23, 2);
    ribbon.lineTo(17, 2);
    ribbon.lineTo(14, 12);
    ribbon.lineTo(20, 12);
    ribbon.closeSubpath();
    drawShape(p, ribbon, QColor(200, 40, 40), ink, 0.8);
    QRadialGradient g(QPointF(13, 16), 12);
    g.setColorAt(0, QColor(255, 246, 170));
    g.setColorAt(1, QColor(220, 150, 20));
    QPainterPath medal;
    medal.addEllipse(QPointF(16, 19), 9, 9);
    drawShape(p, medal, QBrush(g), ink, 1.0);
    QPainterPath one = fitInto(textPath(QStringLiteral("1"), cjkFont(14, true), 0, 0), QRectF(12, 13, 8, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 80, 10));
    p.drawPath(one);
    // The pen across the corner.
    QPainterPath pen;
    pen.moveTo(30, 16);
    pen.lineTo(31.5, 17.5);
    pen.lineTo(21, 28);
    pen.lineTo(18.5, 29.5);
    pen.lineTo(19.5, 27);
    pen.closeSubpath();
    drawShape(p, pen, QColor(60, 110, 220), ink, 0.8);
    return image;
}

} // namespace

std::vector<UiPicture> drawUiPictures() {
    std::vector<UiPicture> out;
    struct ButtonIds {
        Glyph glyph;
        int dark, bright, grey; // grey 0: none
    };
    const ButtonIds buttons[] = {
        {glyphNew, 139, 138, 145},   {glyphPause, 141, 140, 146}, {glyphStop, 137, 136, 144},
        {glyphRecords, 135, 134, 0}, {glyphHelp, 157, 156, 0},    {glyphAbout, 143, 142, 0},
        {glyphExit, 133, 132, 0},
    };
    for (const ButtonIds& b : buttons) {
        out.push_back({b.dark, button(b.glyph, Look::Dark), true, false, std::to_string(b.dark) + ".bmp"});
        out.push_back({b.bright, button(b.glyph, Look::Bright), true, false, std::to_string(b.bright) + ".bmp"});
        if (b.grey) out.push_back({b.grey, button(b.glyph, Look::Grey), true, false, std::to_string(b.grey) + ".bmp"});
    }
    out.push_back({147, logo(), false, false, "147.bmp"});
    out.push_back({149, credits(), false, false, "149.bmp"});
    out.push_back({155, recordsTable(false), false, false, "155.bmp"});
    for (int i = 0; i < 3; ++i) {
        out.push_back({159 + i, splash(i, false), false, false, std::to_string(159 + i) + ".bmp"});
    }
    // The pictures with words in English, used before these where the player reads English.
    out.push_back({155, recordsTable(true), false, false, "en/155.bmp"});
    for (int i = 0; i < 3; ++i) {
        out.push_back({159 + i, splash(i, true), false, false, "en/" + std::to_string(159 + i) + ".bmp"});
    }
    out.push_back({128, programIcon(256), false, true, "miron-rodeo.png"});
    for (int size : {16, 22, 32, 48, 64, 128}) {
        out.push_back({128, programIcon(size), false, true, "128-" + std::to_string(size) + ".png"});
    }
    out.push_back({152, sendIcon(), false, true, "152.png"});
    out.push_back({154, nameIcon(), false, true, "154.png"});
    return out;
}

} // namespace assetgen
