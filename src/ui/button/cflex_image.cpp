#include "ui/button/cflex_image.h"

#include <QDir>
#include <QPainter>

namespace {

// Looks `id` up under a search-path prefix, with or without a file extension.
QImage loadResource(const char* prefix, const char* defaultDir, unsigned id,
                    const char* extension)
{
    if (QDir::searchPaths(QLatin1String(prefix)).isEmpty())
        QDir::setSearchPaths(QLatin1String(prefix), {QLatin1String(defaultDir)});
    const QString base = QLatin1String(prefix) + QLatin1Char(':') + QString::number(id);
    QImage image(base);
    if (image.isNull())
        image = QImage(base + QLatin1String(extension));
    return image;
}

} // namespace

QImage mgLoadBitmapResource(unsigned id)
{
    QImage image = loadResource("bitmap", ":/bitmap", id, ".bmp");
    // Pictures are kept as plain 32-bit pixels: keys compare colours, not palette indices.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

QImage mgLoadIconResource(unsigned id)
{
    QImage image = loadResource("icon", ":/icon", id, ".png");
    return image.isNull() ? image : image.convertToFormat(QImage::Format_ARGB32);
}

void CFlexImage::DrawTransparent(QPainter* pDC, int x, int y) const
{
    if (m_bitmap.isNull())
        return;
    if (m_crKey == kNoColorKey) {
        pDC->drawImage(x, y, m_bitmap);
        return;
    }
    // The keyed pixels become fully transparent; everything else is copied as it is.
    QImage keyed = m_bitmap.convertToFormat(QImage::Format_ARGB32);
    const QRgb key = m_crKey & 0x00FFFFFFu;
    for (int row = 0; row < keyed.height(); ++row) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(row));
        for (int col = 0; col < keyed.width(); ++col)
            line[col] = (line[col] & 0x00FFFFFFu) == key ? 0u : (line[col] | 0xFF000000u);
    }
    pDC->drawImage(x, y, keyed);
}
