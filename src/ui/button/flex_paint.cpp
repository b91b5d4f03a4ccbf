#include "ui/button/flex_paint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cstdlib>

QColor mgSysColor(SysColor color)
{
    const QPalette palette = QApplication::palette();
    switch (color) {
    case SysColor::ButtonFace:
        return palette.color(QPalette::Active, QPalette::Button);
    case SysColor::ButtonHighlight:
        return palette.color(QPalette::Active, QPalette::Light);
    case SysColor::ButtonShadow:
        return palette.color(QPalette::Active, QPalette::Dark);
    case SysColor::ButtonText:
        return palette.color(QPalette::Active, QPalette::ButtonText);
    case SysColor::InfoBk:
        return palette.color(QPalette::Active, QPalette::ToolTipBase);
    case SysColor::InfoText:
        return palette.color(QPalette::Active, QPalette::ToolTipText);
    case SysColor::WindowFrame:
        return QColor(0, 0, 0);
    }
    return QColor(0, 0, 0);
}

void mgDraw3dRect(QPainter* pDC, const QRect& rect, const QColor& topLeft,
                  const QColor& bottomRight)
{
    const int x = rect.x(), y = rect.y(), cx = rect.width(), cy = rect.height();
    if (cx <= 0 || cy <= 0)
        return;
    pDC->fillRect(QRect(x, y, cx - 1, 1), topLeft);
    pDC->fillRect(QRect(x, y, 1, cy - 1), topLeft);
    pDC->fillRect(QRect(x + cx - 1, y, 1, cy), bottomRight);
    pDC->fillRect(QRect(x, y + cy - 1, cx, 1), bottomRight);
}

void mgDrawLine(QPainter* pDC, QPoint from, QPoint to, const QColor& color)
{
    if (from.y() == to.y()) {
        const int step = to.x() >= from.x() ? 1 : -1;
        const int first = std::min(from.x(), to.x() - step);
        pDC->fillRect(QRect(first, from.y(), std::abs(to.x() - from.x()), 1), color);
    } else if (from.x() == to.x()) {
        const int step = to.y() >= from.y() ? 1 : -1;
        const int first = std::min(from.y(), to.y() - step);
        pDC->fillRect(QRect(from.x(), first, 1, std::abs(to.y() - from.y())), color);
    }
}

namespace {

// The ink of a picture as a mask image: ink pixels opaque in `color`, the rest transparent.
QImage inkMask(const QImage& picture, const QColor& color)
{
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage mask(source.size(), QImage::Format_ARGB32);
    const QRgb ink = color.rgb() | 0xFF000000u;
    for (int y = 0; y < source.height(); ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        QRgb* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const bool white = (in[x] & 0x00FFFFFFu) == 0x00FFFFFFu;
            out[x] = (qAlpha(in[x]) != 0 && !white) ? ink : 0u;
        }
    }
    return mask;
}

} // namespace

void mgDrawEmbossed(QPainter* pDC, int x, int y, const QImage& picture)
{
    if (picture.isNull())
        return;
    pDC->drawImage(x + 1, y + 1, inkMask(picture, mgSysColor(SysColor::ButtonHighlight)));
    pDC->drawImage(x, y, inkMask(picture, mgSysColor(SysColor::ButtonShadow)));
}

void mgDrawPrefixText(QPainter* pDC, int x, int y, const QString& text, bool disabled)
{
    const QFontMetrics metrics(pDC->font());
    const QRect box(x, y, metrics.horizontalAdvance(text) + 1, metrics.height());
    constexpr int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QPen old = pDC->pen();
    if (disabled) {
        pDC->setPen(mgSysColor(SysColor::ButtonHighlight));
        pDC->drawText(box.translated(1, 1), flags, text);
        pDC->setPen(mgSysColor(SysColor::ButtonShadow));
    } else {
        pDC->setPen(mgSysColor(SysColor::ButtonText));
    }
    pDC->drawText(box, flags, text);
    pDC->setPen(old);
}
