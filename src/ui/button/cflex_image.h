// cflex_image.h -- one picture slot of a picture button: a bitmap with an optional colour
// key, or an icon, and its size; and the loading of the program's bitmap and icon resources.
// Resources are looked up through the search paths "bitmap:" and "icon:" (by default the
// program's ":/bitmap" and ":/icon"), so that tests can put fixture pictures in front.
#pragma once

#include <QImage>

#include <cstdint>

class QPainter;

// A program bitmap resource (":/bitmap/<id>"), or a null image when there is none.
QImage mgLoadBitmapResource(unsigned id);
// A program icon resource (":/icon/<id>"), with its transparency, or a null image.
QImage mgLoadIconResource(unsigned id);

class CFlexImage {
public:
    static constexpr uint32_t kNoColorKey = 0xF0000000u; // no transparency

    QImage m_bitmap;              // the picture when it is a bitmap; null otherwise
    uint32_t m_crKey = kNoColorKey; // 0xRRGGBB drawn transparent, or kNoColorKey
    QImage m_icon;                // the picture when it is an icon (alpha-masked); null otherwise
    int m_nWidth = 0;             // pixels
    int m_nHeight = 0;

    bool HasBitmap() const { return !m_bitmap.isNull(); }
    bool HasIcon() const { return !m_icon.isNull(); }
    void DeleteObject() { m_bitmap = QImage(); }

    // Draws the bitmap at (x, y): copied as it is without a key; with a key, pixels of the
    // key colour leave the target unchanged. The size comes from the bitmap.
    void DrawTransparent(QPainter* pDC, int x, int y) const;
};
