#include "ui/toolbar/cmg_picture_static.h"

#include "platform/qt/posted_events.h"
#include "ui/button/cflex_image.h"
#include "ui/button/flex_paint.h"

#include <QMouseEvent>
#include <QPainter>

bool CMgPictureStatic::LoadBitmap(unsigned id)
{
    m_bitmap = mgLoadBitmapResource(id);
    if (m_bitmap.isNull())
        return false;
    resize(m_bitmap.width() + 2, m_bitmap.height() + 2);
    update();
    return true;
}

void CMgPictureStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), mgSysColor(SysColor::ButtonFace));
    painter.drawImage(1, 1, m_bitmap);
    mgDraw3dRect(&painter, rect(), mgSysColor(SysColor::ButtonShadow),
                 mgSysColor(SysColor::ButtonHighlight));
}

void CMgPictureStatic::mousePressEvent(QMouseEvent* event)
{
    if (m_bNotify && event->button() == Qt::LeftButton && parentWidget())
        platform::postCommand(parentWidget(), m_nCtrlId);
    QWidget::mousePressEvent(event);
}
