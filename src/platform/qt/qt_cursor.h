// qt_cursor.h -- the real system pointer: position through QCursor; visibility as a counter
// (the pointer shows while it is >= 0) applied as a blank cursor over the picture widget.
#pragma once

#include "platform/cursor.h"

#include <QPointer>

#include <cstdint>
#include <QWidget>

namespace platform {

class QtCursorControl : public CursorControl {
public:
    explicit QtCursorControl(QWidget* picture) : m_picture(picture) {}
    Point position() override;
    void setPosition(Point screen) override;
    int show(bool visible) override;

private:
    QPointer<QWidget> m_picture;
    static constexpr uint32_t kReadingLifetimeMs = 8;
    Point m_lastRead{-1, -1};
    uint32_t m_readAt = 0;     // ms clock of the last reading
    bool m_haveReading = false;
    int m_counter = 0;
};

} // namespace platform
