// picture_window.h -- the game's picture window as the framework and the display see it.
// The host's view implements it; tests use a fake. This is the only way the game side
// reaches the window: position on screen, screen depth, showing a composed picture.
#pragma once

#include "platform/geometry.h"

#include <cstdint>

namespace platform {

class PictureWindow {
public:
    virtual ~PictureWindow() = default;

    // The client area's top-left corner in screen pixels.
    virtual Point clientOriginOnScreen() const = 0;

    // Bits per pixel of the screen the window is on (8, 16, 24 or 32).
    virtual int screenDepth() const = 0;

    // Shows a picture of width x height pixels, 0xAARRGGBB, rows `pitch` pixels apart.
    // The pixels are copied before the call returns. False when the window cannot show
    // anything now (it is gone or not on a screen): the display counts that as lost.
    virtual bool showPicture(const uint32_t* pixels, int width, int height, int pitch) = 0;

    // Destroys the picture window (the game cannot go on without it).
    virtual void destroy() = 0;
};

} // namespace platform
