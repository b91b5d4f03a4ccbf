// work_area.h -- the screen's work area (the desktop less its panels and task bars), in screen
// pixels; the records use its size for the main window's default position. The system source
// (qt/work_area.cpp) asks the primary screen at the moment of the call; the program installs it
// once at start-up. Tests install a ScopedWorkArea.
#pragma once

#include "platform/geometry.h"

namespace platform {

class WorkAreaSource {
public:
    virtual ~WorkAreaSource() = default;
    // False when there is no screen to ask.
    virtual bool workArea(Rect* area) = 0;
};

// The installed source's work area. False, and *area untouched, when none is installed or the
// source knows none.
bool workArea(Rect* area);
void setWorkAreaSource(WorkAreaSource* source); // nullptr uninstalls

// Installs the primary screen's available geometry as the source (Qt; needs the application
// object when asked). Defined in qt/work_area.cpp.
void installSystemWorkArea();

// A fixed work area installed for the lifetime of the scope.
class ScopedWorkArea : public WorkAreaSource {
public:
    explicit ScopedWorkArea(Rect area) : m_area(area) { setWorkAreaSource(this); }
    ~ScopedWorkArea() override { setWorkAreaSource(nullptr); }
    ScopedWorkArea(const ScopedWorkArea&) = delete;
    ScopedWorkArea& operator=(const ScopedWorkArea&) = delete;
    bool workArea(Rect* area) override
    {
        *area = m_area;
        return true;
    }

private:
    Rect m_area;
};

} // namespace platform
