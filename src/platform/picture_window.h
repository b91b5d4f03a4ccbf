// picture_window.h -- the game's picture window as the framework and the display see it.
// The host's view implements it; tests use a fake. This is the only way the game side
// reaches the window: position on screen, screen depth, showing a composed picture, and the
// memory that picture may be composed in.
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"

#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class PictureWindow {
public:
    virtual ~PictureWindow() = default;

    // The client area's top-left corner in screen pixels.
    virtual Point clientOriginOnScreen() const = 0;

    // The picture pixel under a point of the screen (screen pixels); beyond 0 .. 399 and
    // 0 .. 299 outside the picture. A window that shows the picture scaled maps it back.
    virtual Point pictureFromScreen(Point screen) const
    {
        const Point origin = clientOriginOnScreen();
        return {screen.x - origin.x, screen.y - origin.y};
    }

    // Bits per pixel of the screen the window is on (8, 16, 24 or 32).
    virtual int screenDepth() const = 0;

    // Shows the composed picture as it lies in the surface (8-bit pixels are looked up in
    // `palette`, 256 entries 0xAARRGGBB), taking it into the window system's memory in one
    // pass, before the call returns. `changed` holds the parts of the picture that can differ
    // from the one shown last (the whole picture when that is not known); a window may take
    // only those. False when the window cannot show anything now (it is gone): the display
    // counts that as lost.
    virtual bool showPicture(const Surface& picture, const uint32_t* palette,
                             std::span<const Rect> changed) = 0;

    // A surface for the composed picture that lies in memory the window system reads as it
    // is, so that showPicture of it copies nothing of ours; nullptr when the window has no such
    // memory for this size and depth (the display then composes into a surface of its own).
    virtual std::unique_ptr<Surface> createSharedPicture(int /*width*/, int /*height*/,
                                                         int /*bitsPerPixel*/)
    {
        return nullptr;
    }

    // Destroys the picture window (the game cannot go on without it).
    virtual void destroy() = 0;
};

} // namespace platform
