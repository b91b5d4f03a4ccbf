#include "platform/qt/qt_cursor.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>

#include <xcb/xcb.h>

#include <cstdlib>

namespace platform {

QtCursorControl::QtCursorControl(QWidget* picture) : m_picture(picture)
{
    static constexpr QEvent::Type kTypes[] = {QEvent::MouseMove,          QEvent::MouseButtonPress,
                                              QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                              QEvent::Enter,              QEvent::Leave};
    qt::watchEvents(this, kTypes);
}

QtCursorControl::~QtCursorControl()
{
    qt::unwatchEvents(this);
}

void QtCursorControl::seeEvent(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Enter: {
        if (!event->isSinglePointEvent())
            break;
        // Each widget an event passes through reports the same place.
        const QPointF global = static_cast<QSinglePointEvent*>(event)->globalPosition();
        m_position = {qRound(global.x()), qRound(global.y())};
        m_known = true;
        break;
    }
    case QEvent::Leave:
        // Gone from the picture to where our windows get no motion (unless another of our
        // widgets reports it first): the next reading asks the window system once.
        if (watched == m_picture)
            m_known = false;
        break;
    default:
        break;
    }
}

Point QtCursorControl::position()
{
    if (!m_known) {
        const QPoint p = QCursor::pos();
        m_position = {p.x(), p.y()};
        m_known = true;
    }
    return m_position;
}

void QtCursorControl::setPosition(Point screen)
{
    // Putting the pointer back where it was last reported would undo a move that the user has
    // made since, whose report has not come yet: that request is a no-op, and only a real
    // change warps the pointer.
    if (m_known && screen == m_position)
        return;
    QCursor::setPos(screen.x, screen.y);
    m_position = screen;
    m_known = true;
}

int QtCursorControl::show(bool visible)
{
    m_counter += visible ? 1 : -1;
    if (m_picture)
        m_picture->setCursor(m_counter >= 0 ? Qt::ArrowCursor : Qt::BlankCursor);
    return m_counter;
}

bool QtCursorControl::buttonHeld()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        if (auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr)) {
            constexpr uint16_t kButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
            const bool held = (reply->mask & kButtons) != 0;
            std::free(reply);
            return held;
        }
    }
    // Elsewhere only what our own windows were told.
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

} // namespace platform
