#include "app/picture_marks.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// Pure white on pure black, without blending: colours every screen depth shows as they are,
// so a mark never brings a colour into the picture that its screen could not show.
constexpr QColor kInk(255, 255, 255);
constexpr QColor kEdge(0, 0, 0);

// A word of the player's language centred in `room`, as large as `largest` pixels or
// smaller until it fits, white with a black edge.
void paintWord(QPainter& p, const QRectF& room, const QString& word, int largest, qreal edge)
{
    QFont font;
    font.setBold(true);
    font.setStyleStrategy(QFont::NoAntialias);
    for (int size = largest; size > 8; size -= 2) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(word) <= room.width() - 8)
            break;
    }
    QPainterPath text;
    text.addText(0, 0, font, word);
    const QRectF ink = text.boundingRect();
    text.translate(room.center() - ink.center());
    // A heavy black edge keeps the white word readable over any part of the picture.
    p.setPen(QPen(kEdge, edge, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kInk);
    p.drawPath(text);
    p.setPen(Qt::NoPen);
    p.drawPath(text);
}

void paintPause(QPainter& p)
{
    paintWord(p, mgPauseMarkRect(), QCoreApplication::translate("MgPictureMarks", "PAUSE"), 44, 5);
}

void paintReplay(QPainter& p)
{
    paintWord(p, mgReplayMarkRect(), QCoreApplication::translate("MgPictureMarks", "REPLAY"),
              16, 3);
}

// In the replay mark's manner and corner: where the waiting replay will say "REPLAY".
void paintWaiting(QPainter& p, const MgPictureMarks& marks)
{
    paintWord(p, mgWaitingMarkRect(marks),
              QCoreApplication::translate("MgPictureMarks", "次はリプレイ"), 16, 3);
}

void paintSound(QPainter& p, bool on)
{
    const QRectF r = mgSoundMarkRect();
    p.setPen(Qt::NoPen);
    p.setBrush(kEdge);
    p.drawRect(r);
    // A loudspeaker: its box and cone, then waves when on or a cross when off.
    const qreal x = r.left() + 6, y = r.top() + r.height() / 2;
    QPainterPath speaker;
    speaker.moveTo(x, y - 4);
    speaker.lineTo(x + 5, y - 4);
    speaker.lineTo(x + 11, y - 10);
    speaker.lineTo(x + 11, y + 10);
    speaker.lineTo(x + 5, y + 4);
    speaker.lineTo(x, y + 4);
    speaker.closeSubpath();
    p.setBrush(kInk);
    p.drawPath(speaker);
    QPen pen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (on) {
        p.drawArc(QRectF(x + 8, y - 6, 10, 12), -60 * 16, 120 * 16);
        p.drawArc(QRectF(x + 7, y - 11, 18, 22), -60 * 16, 120 * 16);
    } else {
        p.drawLine(QPointF(x + 15, y - 5), QPointF(x + 24, y + 5));
        p.drawLine(QPointF(x + 15, y + 5), QPointF(x + 24, y - 5));
    }
}

} // namespace

QRectF mgPauseMarkRect() { return {100, 118, 200, 64}; }

QRectF mgSoundMarkRect() { return {362, 44, 34, 30}; }

// Bottom left, across from the location caption: clear of the clock and of the rider.
QRectF mgReplayMarkRect() { return {4, 276, 96, 22}; }

// A little wider than the replay mark's, for its longer words; still clear of the bull's head.
QRectF mgWaitingMarkRect(const MgPictureMarks& marks)
{
    const QRectF replay = mgReplayMarkRect();
    const QRectF room(replay.topLeft(), QSizeF(104, replay.height()));
    return marks.replay ? room.translated(0, -replay.height()) : room;
}

void mgPaintMarks(QPainter& painter, const MgPictureMarks& marks)
{
    if (!marks.any())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    if (marks.pause)
        paintPause(painter);
    if (marks.replay)
        paintReplay(painter);
    if (marks.waiting)
        paintWaiting(painter, marks);
    if (marks.sound != MgSoundMark::None)
        paintSound(painter, marks.sound == MgSoundMark::On);
    painter.restore();
}
