// paint_kit.cpp -- drawing helpers.
#include "paint_kit.h"

#include <QFontDatabase>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace assetgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

double qtAngle(QPointF v) { return std::atan2(-v.y(), v.x()) * 180.0 / kPi; }

double signedSweep(QPointF from, QPointF to) {
    double d = qtAngle(to) - qtAngle(from);
    while (d > 180) d -= 360;
    while (d <= -180) d += 360;
    return d;
}

QString loadFamily(const char* path) {
    static std::map<std::string, QString> loaded;
    if (auto it = loaded.find(path); it != loaded.end()) {
        return it->second;
    }
    const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(path));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (id < 0 || families.isEmpty()) {
        std::fprintf(stderr, "assetgen: font %s is missing (install fonts-noto-cjk)\n", path);
        std::exit(2);
    }
    // The collection holds one face per region; the Japanese one draws the title's kana.
    QString family = families.first();
    for (const QString& f : families) {
        if (f.contains("JP") && !f.contains("Mono")) {
            family = f;
        }
    }
    loaded[path] = family;
    return family;
}

} // namespace

void drawGroup(QPainter& p, const std::vector<Shape>& shapes, const QColor& outline, double width) {
    QPen pen(outline, width * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);
    p.setPen(pen);
    for (const Shape& s : shapes) {
        p.drawPath(s.path);
    }
    p.setPen(Qt::NoPen);
    for (const Shape& s : shapes) {
        p.setBrush(s.brush);
        p.drawPath(s.path);
    }
}

void drawShape(QPainter& p, const QPainterPath& path, const QBrush& brush, const QColor& outline,
               double width) {
    drawGroup(p, {{path, brush}}, outline, width);
}

QPainterPath limb(QPointF a, QPointF b, double ra, double rb) {
    QPainterPath path;
    const QPointF d = b - a;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1e-6 || len <= std::abs(ra - rb)) {
        const double r = std::max(ra, rb);
        path.addEllipse(len < 1e-6 ? a : (ra > rb ? a : b), r, r);
        return path;
    }
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const double s = (ra - rb) / len;
    const double c = std::sqrt(std::max(0.0, 1 - s * s));
    const QPointF m = n * c + u * s;
    const QPointF m2 = -n * c + u * s;
    path.moveTo(a + m * ra);
    path.lineTo(b + m * rb);
    path.arcTo(QRectF(b.x() - rb, b.y() - rb, 2 * rb, 2 * rb), qtAngle(m), 2 * signedSweep(m, u));
    path.lineTo(a + m2 * ra);
    path.arcTo(QRectF(a.x() - ra, a.y() - ra, 2 * ra, 2 * ra), qtAngle(m2), 2 * signedSweep(m2, -u));
    path.closeSubpath();
    return path;
}

static void catmullSegment(QPainterPath& path, QPointF p0, QPointF p1, QPointF p2, QPointF p3) {
    path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
}

QPainterPath smoothClosed(const std::vector<QPointF>& pts) {
    QPainterPath path;
    const size_t n = pts.size();
    if (n < 3) {
        return path;
    }
    path.moveTo(pts[0]);
    for (size_t i = 0; i < n; ++i) {
        catmullSegment(path, pts[(i + n - 1) % n], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]);
    }
    path.closeSubpath();
    return path;
}

QPainterPath smoothOpen(const std::vector<QPointF>& pts) {
    QPainterPath path;
    const size_t n = pts.size();
    if (n < 2) {
        return path;
    }
    path.moveTo(pts[0]);
    for (size_t i = 0; i + 1 < n; ++i) {
        const QPointF p0 = i == 0 ? pts[0] : pts[i - 1];
        const QPointF p3 = i + 2 < n ? pts[i + 2] : pts[n - 1];
        catmullSegment(path, p0, pts[i], pts[i + 1], p3);
    }
    return path;
}

QPointF polar(QPointF from, double degrees, double length) {
    const double r = degrees * kPi / 180.0;
    return from + QPointF(std::cos(r), std::sin(r)) * length;
}

QPointF rotateAbout(QPointF point, QPointF pivot, double degrees) {
    const double r = degrees * kPi / 180.0;
    const QPointF d = point - pivot;
    return pivot + QPointF(d.x() * std::cos(r) - d.y() * std::sin(r),
                           d.x() * std::sin(r) + d.y() * std::cos(r));
}

QImage transparentImage(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage straightAlpha(const QImage& image) {
    if (image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32) return image;
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        std::fprintf(stderr, "assetgen: straightAlpha: a picture not drawn premultiplied\n");
        std::exit(1);
    }
    QImage out(image.size(), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(in[x]);
            if (a == 0 || a == 255) {
                line[x] = a == 0 ? 0 : in[x];
                continue;
            }
            const auto channel = [a](int c) { return std::min(255, (c * 255 + a / 2) / a); };
            line[x] = qRgba(channel(qRed(in[x])), channel(qGreen(in[x])), channel(qBlue(in[x])), a);
        }
    }
    return out;
}

QImage renderChecked(int w, int h, const std::function<void(QPainter&)>& paint, int* overflow) {
    QImage image = transparentImage(w, h);
    {
        QPainter p(&image);
        prepare(p);
        paint(p);
    }
    if (overflow) {
        constexpr int kMargin = 40;
        QImage big = transparentImage(w + 2 * kMargin, h + 2 * kMargin);
        QPainter p(&big);
        prepare(p);
        p.translate(kMargin, kMargin);
        paint(p);
        p.end();
        *overflow = 0;
        QRect lost;
        for (int y = 0; y < big.height(); ++y) {
            for (int x = 0; x < big.width(); ++x) {
                const bool inside = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
                if (!inside && qAlpha(big.pixel(x, y)) >= 128) {
                    ++*overflow;
                    lost |= QRect(x - kMargin, y - kMargin, 1, 1);
                }
            }
        }
        if (*overflow && std::getenv("ASSETGEN_DEBUG")) {
            std::fprintf(stderr, "  %dx%d: lost %d pixels in (%d,%d)-(%d,%d)\n", w, h, *overflow, lost.left(),
                         lost.top(), lost.right(), lost.bottom());
        }
    }
    return image;
}

void prepare(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

QFont cjkFont(double pixelSize, bool bold) {
    const QString family = loadFamily(bold ? "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
                                           : "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc");
    QFont font(family);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QFont serifFont(double pixelSize) {
    QFont font(loadFamily("/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"));
    font.setPixelSize(static_cast<int>(std::lround(pixelSize)));
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

QPainterPath textPath(const QString& text, const QFont& font, double x, double y) {
    QPainterPath path;
    path.addText(QPointF(x, y), font, text);
    return path;
}

QPainterPath centredText(const QString& text, const QFont& font, double cx, double y) {
    QPainterPath path = textPath(text, font, 0, y);
    const QRectF box = path.boundingRect();
    path.translate(cx - box.center().x(), 0);
    return path;
}

void drawLettering(QPainter& p, const QPainterPath& text, const QBrush& fill, const QColor& outline,
                   double outlineWidth, const QColor& rim, QPointF shadowOffset, const QColor& shadow) {
    p.save();
    if (shadow.alpha() > 0) {
        p.setPen(QPen(shadow, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(shadow);
        p.drawPath(text.translated(shadowOffset));
    }
    p.setPen(QPen(outline, outlineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(outline);
    p.drawPath(text);
    if (rim.alpha() > 0) {
        p.setPen(QPen(rim, outlineWidth * 0.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(text);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(text);
    p.restore();
}

QPainterPath fitInto(const QPainterPath& path, const QRectF& box) {
    const QRectF r = path.boundingRect();
    const double s = std::min(box.width() / r.width(), box.height() / r.height());
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-r.center().x(), -r.center().y());
    return t.map(path);
}

uint32_t Rng::next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
}

double Rng::uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

int Rng::range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<uint32_t>(hi - lo + 1)); }

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor shade(const QColor& c, double factor) {
    if (factor < 1) {
        return mix(QColor(0, 0, 0, c.alpha()), c, factor);
    }
    return mix(c, QColor(255, 255, 255, c.alpha()), factor - 1);
}

} // namespace assetgen
