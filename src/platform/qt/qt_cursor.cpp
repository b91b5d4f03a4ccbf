#include "platform/qt/qt_cursor.h"

#include "platform/clock.h"

#include <QCursor>

namespace platform {

Point QtCursorControl::position()
{
    // Asking the window system is a round trip; the game asks about every millisecond, and
    // a reading a few milliseconds old decides the pointer's visibility just as well.
    const uint32_t now = nowMs();
    if (!m_haveReading || now - m_readAt >= kReadingLifetimeMs) {
        const QPoint p = QCursor::pos();
        m_lastRead = {p.x(), p.y()};
        m_readAt = now;
        m_haveReading = true;
    }
    return m_lastRead;
}

void QtCursorControl::setPosition(Point screen)
{
    // Putting the pointer back where it was just read would undo a move the user made in
    // between; that request is a no-op, and only a real change warps the pointer.
    if (screen == m_lastRead)
        return;
    QCursor::setPos(screen.x, screen.y);
    m_lastRead = screen;
}

int QtCursorControl::show(bool visible)
{
    m_counter += visible ? 1 : -1;
    if (m_picture)
        m_picture->setCursor(m_counter >= 0 ? Qt::ArrowCursor : Qt::BlankCursor);
    return m_counter;
}

} // namespace platform
