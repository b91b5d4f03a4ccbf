// paint_kit.h -- drawing helpers shared by the art: tapered limbs, outlined groups of
// shapes, the generator's fonts and its deterministic random numbers. Everything the art
// draws goes through QPainter with antialiasing; nothing here touches palettes or files.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

// A shape with its paint, part of a group drawn with one outline.
struct Shape {
    QPainterPath path;
    QBrush brush;
};

// Strokes every shape's outline first, then fills them all, so that overlapping parts of
// one group read as one silhouette with one outline.
void drawGroup(QPainter& p, const std::vector<Shape>& shapes, const QColor& outline, double width);

// Fills and outlines one shape.
void drawShape(QPainter& p, const QPainterPath& path, const QBrush& brush, const QColor& outline,
               double width);

// A tapered capsule from a (radius ra) to b (radius rb).
QPainterPath limb(QPointF a, QPointF b, double ra, double rb);

// Closed smooth path through the points (Catmull-Rom turned into cubic Beziers).
QPainterPath smoothClosed(const std::vector<QPointF>& points);
// Open smooth path through the points.
QPainterPath smoothOpen(const std::vector<QPointF>& points);

// A point at distance `length` from `from` in the direction `degrees` (0 = right, 90 =
// down: screen convention).
QPointF polar(QPointF from, double degrees, double length);

// Rotation about a pivot by `degrees` (screen convention: positive turns clockwise).
QPointF rotateAbout(QPointF point, QPointF pivot, double degrees);

// An ARGB32 premultiplied picture, fully transparent.
QImage transparentImage(int width, int height);

// The picture with straight (not premultiplied) alpha, as ARGB32, by exact integer rounding.
// Every picture is drawn premultiplied and leaves through this: the toolkit's own conversion
// picks a routine for the processor at run time, and those round differently, so that the
// files came out different on other machines.
QImage straightAlpha(const QImage& image);

// Paints a picture of w x h; with `overflow`, also counts the drawn pixels that fell outside
// the picture (and so were lost), by painting once more on a larger canvas.
QImage renderChecked(int w, int h, const std::function<void(QPainter&)>& paint, int* overflow = nullptr);

// Painter on an image with antialiasing and smooth pixmap transforms on.
void prepare(QPainter& p);

// The installed Noto CJK faces, loaded from their files; exits with a message when missing.
QFont cjkFont(double pixelSize, bool bold);
QFont serifFont(double pixelSize);

// Path of text with its baseline starting at (x, y).
QPainterPath textPath(const QString& text, const QFont& font, double x, double y);
// Path of text centred on the point horizontally, baseline at y.
QPainterPath centredText(const QString& text, const QFont& font, double cx, double y);

// Lettering: a drop shadow (offset, colour; none when the colour is transparent), a thick
// outline, an optional thin inner rim, then the fill.
void drawLettering(QPainter& p, const QPainterPath& text, const QBrush& fill, const QColor& outline,
                   double outlineWidth, const QColor& rim = Qt::transparent,
                   QPointF shadowOffset = {0, 0}, const QColor& shadow = Qt::transparent);

// Fits a path into a box (keeps its aspect; centred).
QPainterPath fitInto(const QPainterPath& path, const QRectF& box);

// Small deterministic generator (xorshift), so that scattered details repeat exactly.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed ? seed : 1u) {}
    uint32_t next();
    double uniform(double lo, double hi);
    int range(int lo, int hi); // inclusive
private:
    uint32_t m_state;
};

QColor mix(const QColor& a, const QColor& b, double t);
QColor shade(const QColor& c, double factor); // < 1 darker, > 1 lighter

} // namespace assetgen
