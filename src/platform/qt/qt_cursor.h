// qt_cursor.h -- the real system pointer: its position as the window system last reported it
// in our windows' motion and enter events (asking the server, a round trip, only once after the
// pointer left the picture, and at the start); visibility as a counter (the pointer shows while
// it is >= 0) applied as a blank cursor over the picture widget. Held buttons are asked of the
// X server, which knows them also while the window manager holds the pointer.
#pragma once

#include "platform/cursor.h"
#include "platform/qt/app_event_tap.h"

#include <QPointer>
#include <QWidget>

namespace platform {

class QtCursorControl : public CursorControl, public qt::EventWatcher {
public:
    // Watches the input of every window of the application for the pointer's position.
    explicit QtCursorControl(QWidget* picture);
    ~QtCursorControl() override;

    Point position() override;
    void setPosition(Point screen) override;
    int show(bool visible) override;
    bool buttonHeld() override;

    QtCursorControl(const QtCursorControl&) = delete;
    QtCursorControl& operator=(const QtCursorControl&) = delete;

    void seeEvent(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_picture;
    Point m_position;
    bool m_known = false; // false: the next reading asks the window system
    int m_counter = 0;
};

} // namespace platform
