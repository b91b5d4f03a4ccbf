// cursor.h -- the system mouse pointer: its position on screen and its visibility.
// The host installs the real one; without it (tests, no display) a remembered
// position and a show counter stand in.
#pragma once

#include "platform/geometry.h"

namespace platform {

class CursorControl {
public:
    virtual ~CursorControl() = default;
    virtual Point position() = 0;             // screen pixels
    virtual void setPosition(Point screen) = 0;
    // Like ShowCursor: raises or lowers a display counter; the pointer shows while it is >= 0.
    // Returns the new counter.
    virtual int show(bool visible) = 0;
    // Whether a mouse button is held, wherever the pointer is: also while the window system
    // holds the pointer for itself (a drag of a window's title bar).
    virtual bool buttonHeld() { return false; }
};

CursorControl& cursor();
void setCursorControl(CursorControl* control); // nullptr: the built-in stand-in

// The stand-in, also used by tests to place the pointer and read its visibility.
class FakeCursor : public CursorControl {
public:
    Point position() override { return m_pos; }
    void setPosition(Point screen) override { m_pos = screen; }
    int show(bool visible) override { return visible ? ++m_counter : --m_counter; }
    bool buttonHeld() override { return m_held; }
    bool visible() const { return m_counter >= 0; }
    int counter() const { return m_counter; }
    void setButtonHeld(bool held) { m_held = held; }

private:
    Point m_pos;
    int m_counter = 0;
    bool m_held = false;
};

} // namespace platform
