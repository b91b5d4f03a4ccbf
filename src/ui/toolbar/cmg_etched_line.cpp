#include "ui/toolbar/cmg_etched_line.h"

#include "ui/button/flex_paint.h"

#include <QPainter>

void CMgEtchedLine::Place(const QRect& rect)
{
    const int w = rect.width();
    const int h = rect.height();
    if (h <= w) {
        const int m = (h - 1) / 2;
        m_nShadowX1 = 0, m_nShadowY1 = m, m_nShadowX2 = w, m_nShadowY2 = m;
        m_nHighlightX1 = 0, m_nHighlightY1 = m + 1, m_nHighlightX2 = w, m_nHighlightY2 = m + 1;
    } else {
        const int m = (w - 1) / 2;
        m_nShadowX1 = m, m_nShadowY1 = 0, m_nShadowX2 = m, m_nShadowY2 = h;
        m_nHighlightX1 = m + 1, m_nHighlightY1 = 0, m_nHighlightX2 = m + 1, m_nHighlightY2 = h;
    }
    setGeometry(rect);
}

void CMgEtchedLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), mgSysColor(SysColor::ButtonFace));
    mgDrawLine(&painter, {m_nShadowX1, m_nShadowY1}, {m_nShadowX2, m_nShadowY2},
               mgSysColor(SysColor::ButtonShadow));
    mgDrawLine(&painter, {m_nHighlightX1, m_nHighlightY1}, {m_nHighlightX2, m_nHighlightY2},
               mgSysColor(SysColor::ButtonHighlight));
}
