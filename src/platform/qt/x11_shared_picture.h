// x11_shared_picture.h -- a picture in memory shared with the X server (MIT-SHM): the game
// composes straight into it and a present is a put request per changed part and one flush,
// with no copy of ours, no round trip and no allocation. Only where the toolkit runs on X11,
// the server is local and has the extension, and the window's visual keeps its pixels as the
// 32-bit surfaces do (0x00RRGGBB in 32 bits, least significant byte first); elsewhere there
// is none.
//
// The puts go over an X connection of the picture's own, opened once: on the toolkit's
// connection every flush of ours took its socket from the toolkit's X library, which took it
// back, with an allocation, at its next request. The server orders one connection's requests
// only, so whoever draws into the window through the toolkit after puts, or puts after the
// toolkit drew there, first waits for the other connection's requests to be done.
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

    // Returns once the server has done every put flushed so far (a round trip on our
    // connection): for the toolkit, which draws over the same window on its own.
    void waitForPuts();

    // Returns once the server has done every request the toolkit made so far (a round trip on
    // its connection): for puts that follow the toolkit's drawing.
    static void waitForToolkit();

    // False once the connection to the server is broken or the server refused a put.
    bool connected() const;

private:
    X11SharedPicture() = default;
    void takeErrors();

    xcb_connection_t* m_x = nullptr; // our own connection
    unsigned m_flushes = 0;
    bool m_refused = false;
    unsigned long m_window = 0;
    uint32_t m_segment = 0;
    uint32_t m_gc = 0;
    uint8_t m_depth = 0;
    uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
};

} // namespace platform::qt
