// x11_shared_picture.h -- a picture in memory shared with the X server (MIT-SHM): the game
// composes straight into it and a present is a put request per changed part and one flush,
// with no copy of ours, no round trip and no allocation. Only where the toolkit runs on X11,
// the server is local and has the extension, and the window's visual keeps its pixels as the
// 32-bit surfaces do (0x00RRGGBB in 32 bits, least significant byte first); elsewhere there
// is none.
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace platform {
class Surface;
}

namespace platform::qt {

class X11SharedPicture {
public:
    // A picture of width x height for the X window `window`; nullptr where there can be none.
    static std::shared_ptr<X11SharedPicture> create(unsigned long window, int width, int height);

    ~X11SharedPicture();
    X11SharedPicture(const X11SharedPicture&) = delete;
    X11SharedPicture& operator=(const X11SharedPicture&) = delete;

    // A 32-bit surface over the shared memory; it keeps the picture alive.
    static std::unique_ptr<Surface> surfaceOver(const std::shared_ptr<X11SharedPicture>& picture);

    // Whether `surface` draws into this picture's memory.
    bool holds(const Surface& surface) const;

    // Has the server draw `part` of the picture (cut to it) where the picture lies at (x, y)
    // of `window`, once flushed. The server reads the memory when it takes the request, well
    // within the tick before the next frame is composed into it. False when the window is not
    // the one the picture was made for (its visual was checked for that one).
    bool put(unsigned long window, int x, int y, const Rect& part);

    // Sends the puts made so far to the server: one flush for the parts of a frame.
    void flush();

    // False once the connection to the server is broken.
    bool connected() const;

private:
    X11SharedPicture() = default;

    xcb_connection_t* m_x = nullptr; // the toolkit's own connection, not ours to close
    unsigned long m_window = 0;
    uint32_t m_segment = 0;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace platform::qt
