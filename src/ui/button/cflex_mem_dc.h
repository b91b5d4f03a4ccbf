// cflex_mem_dc.h -- an off-screen drawing context: everything drawn into it is shown on the
// target in one transfer when it is destroyed, so that a repaint never flickers.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

class CFlexMemDC : public QPainter {
public:
    // Draws into a compatible picture of the rectangle's size; its coordinates are those of
    // the target, so the caller draws as if directly.
    CFlexMemDC(QPainter* pDC, const QRect& rect);
    // Copies the picture to the target at the rectangle's top-left.
    ~CFlexMemDC();

    CFlexMemDC(const CFlexMemDC&) = delete;
    CFlexMemDC& operator=(const CFlexMemDC&) = delete;

private:
    QImage m_bitmap;
    QPainter* m_pDC;
    QRect m_rect;
};
