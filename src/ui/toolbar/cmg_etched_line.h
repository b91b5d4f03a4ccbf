// cmg_etched_line.h -- an etched separator: a line in the shadow colour with a line in the
// highlight colour beside it, across the middle of its rectangle (vertical when the
// rectangle is taller than wide).
#pragma once

#include <QRect>
#include <QWidget>

class CMgEtchedLine : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Computes both segments for `rect` (in the parent's coordinates) and moves there.
    void Place(const QRect& rect);

    // Segments in the control's own coordinates: start x, start y, end x, end y (end excluded).
    int m_nShadowX1 = 0, m_nShadowY1 = 0, m_nShadowX2 = 0, m_nShadowY2 = 0;
    int m_nHighlightX1 = 0, m_nHighlightY1 = 0, m_nHighlightX2 = 0, m_nHighlightY2 = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
};
