#include "ui/button/cflex_mem_dc.h"

namespace {

QImage makeBitmap(const QRect& rect)
{
    QImage bitmap(rect.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    return bitmap;
}

} // namespace

CFlexMemDC::CFlexMemDC(QPainter* pDC, const QRect& rect)
    : m_bitmap(makeBitmap(rect)), m_pDC(pDC), m_rect(rect)
{
    begin(&m_bitmap);
    setFont(pDC->font());
    translate(-rect.topLeft());
}

CFlexMemDC::~CFlexMemDC()
{
    end();
    m_pDC->drawImage(m_rect.topLeft(), m_bitmap, QRect(QPoint(0, 0), m_rect.size()));
}
