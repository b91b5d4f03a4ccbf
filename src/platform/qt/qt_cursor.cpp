#include "platform/qt/qt_cursor.h"

#include <QCursor>

namespace platform {

Point QtCursorControl::position()
{
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtCursorControl::setPosition(Point screen)
{
    // Warping to where the pointer already is would only make the window system send
    // synthetic motion; nothing else is asked of it.
    if (QCursor::pos() != QPoint(screen.x, screen.y))
        QCursor::setPos(screen.x, screen.y);
}

int QtCursorControl::show(bool visible)
{
    m_counter += visible ? 1 : -1;
    if (m_picture)
        m_picture->setCursor(m_counter >= 0 ? Qt::ArrowCursor : Qt::BlankCursor);
    return m_counter;
}

} // namespace platform
