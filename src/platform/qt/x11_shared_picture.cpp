#include "platform/qt/x11_shared_picture.h"

#include "platform/surface.h"

#include <QGuiApplication>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <limits>

namespace platform::qt {
namespace {

constexpr int kBitsPerPixel = 32;
constexpr int kBytesPerPixel = kBitsPerPixel / 8;

// The toolkit's X connection, or nullptr when it does not run on X11 (or is going away).
xcb_connection_t* toolkitConnection()
{
    if (!qGuiApp)
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <class Reply>
struct FreeReply {
    void operator()(Reply* r) const { std::free(r); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

struct Disconnect {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

// Whether the window keeps its pixels as 0x00RRGGBB words, least significant byte first,
// with no alpha a compositor would read: the depth-24 TrueColor visual of most X servers.
bool keepsRgb32(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth)
{
    if (depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool formatFits = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
        if (f.data->depth == depth)
            formatFits = f.data->bits_per_pixel == kBitsPerPixel && f.data->scanline_pad <= 32;
    }
    if (!formatFits)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual)
                    continue;
                return (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                        || v.data->_class == XCB_VISUAL_CLASS_DIRECT_COLOR)
                    && v.data->red_mask == 0xFF0000 && v.data->green_mask == 0x00FF00
                    && v.data->blue_mask == 0x0000FF;
            }
        }
    }
    return false;
}

} // namespace

std::shared_ptr<X11SharedPicture> X11SharedPicture::create(unsigned long window, int width,
                                                           int height)
{
    xcb_connection_t* toolkit = toolkitConnection();
    if (!toolkit || !window || width <= 0 || height <= 0
        || width > std::numeric_limits<uint16_t>::max()
        || height > std::numeric_limits<uint16_t>::max())
        return nullptr;
    const auto id = xcb_window_t(window);
    // Asked of the toolkit's connection first: the answer also means that the server has made
    // the window, so that our own connection finds it.
    const ReplyPtr<xcb_get_geometry_reply_t> toolkitGeometry(
        xcb_get_geometry_reply(toolkit, xcb_get_geometry(toolkit, id), nullptr));
    if (!toolkitGeometry)
        return nullptr;

    // The display the toolkit was opened on (it is given no other than DISPLAY names).
    Connection own(xcb_connect(nullptr, nullptr));
    if (!own || xcb_connection_has_error(own.get()))
        return nullptr;
    xcb_connection_t* c = own.get();
    // Not handed on to the programs the game starts (the browser).
    ::fcntl(xcb_get_file_descriptor(c), F_SETFD, FD_CLOEXEC);
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return nullptr;
    const ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr));
    // The same window under the same root: the same server as the toolkit's.
    if (!attributes || !geometry || geometry->root != toolkitGeometry->root
        || geometry->depth != toolkitGeometry->depth
        || !keepsRgb32(xcb_get_setup(c), attributes->visual, geometry->depth))
        return nullptr;

    const size_t bytes = size_t(width) * kBytesPerPixel * size_t(height);
    const int segmentId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segmentId < 0)
        return nullptr;
    void* memory = shmat(segmentId, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        shmctl(segmentId, IPC_RMID, nullptr);
        return nullptr;
    }
    const uint32_t segment = xcb_generate_id(c);
    // The server only reads the picture. A remote server cannot attach at all.
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_shm_attach_checked(c, segment, uint32_t(segmentId), 1));
    // Marked for removal once attached, so that the segment goes when the last user detaches,
    // however the program ends.
    shmctl(segmentId, IPC_RMID, nullptr);
    if (error) {
        std::free(error);
        shmdt(memory);
        return nullptr;
    }

    std::shared_ptr<X11SharedPicture> picture(new X11SharedPicture);
    picture->m_x = own.release();
    picture->m_window = window;
    picture->m_segment = segment;
    picture->m_depth = geometry->depth;
    picture->m_pixels = static_cast<uint8_t*>(memory);
    picture->m_width = width;
    picture->m_height = height;
    picture->m_gc = xcb_generate_id(c);
    const uint32_t noExposures = 0;
    xcb_create_gc(c, picture->m_gc, id, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    xcb_flush(c);
    return picture;
}

X11SharedPicture::~X11SharedPicture()
{
    // The server frees the graphics context and lets go of the segment with the connection.
    if (m_x)
        xcb_disconnect(m_x);
    if (m_pixels)
        shmdt(m_pixels);
}

std::unique_ptr<Surface> X11SharedPicture::surfaceOver(
    const std::shared_ptr<X11SharedPicture>& picture)
{
    if (!picture)
        return nullptr;
    return Surface::createOver(picture->m_pixels, picture->m_width * kBytesPerPixel,
                               picture->m_width, picture->m_height, kBitsPerPixel, picture);
}

bool X11SharedPicture::holds(const Surface& surface) const
{
    return surface.pixels() == m_pixels;
}

bool X11SharedPicture::put(unsigned long window, int x, int y, const Rect& part)
{
    const Rect cut = intersection(part, {0, 0, m_width, m_height});
    if (cut.empty())
        return true; // nothing of the picture to show
    const int64_t atX = int64_t(x) + cut.left, atY = int64_t(y) + cut.top;
    if (window != m_window || atX < std::numeric_limits<int16_t>::min()
        || atX > std::numeric_limits<int16_t>::max() || atY < std::numeric_limits<int16_t>::min()
        || atY > std::numeric_limits<int16_t>::max())
        return false;
    // No completion event and no reply: nothing for the toolkit's event thread to read, and
    // nothing allocated on either side of the connection.
    xcb_shm_put_image(m_x, xcb_window_t(window), m_gc, uint16_t(m_width), uint16_t(m_height),
                      uint16_t(cut.left), uint16_t(cut.top), uint16_t(cut.width()),
                      uint16_t(cut.height()), int16_t(atX), int16_t(atY), m_depth,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 0, m_segment, 0);
    return true;
}

void X11SharedPicture::flush()
{
    xcb_flush(m_x);
    // Nobody else reads our connection, and only a refused put writes to it: now and then
    // (a read a second at the game's rate), not a read a frame.
    constexpr unsigned kFlushesBetweenReads = 64;
    if (++m_flushes % kFlushesBetweenReads == 0)
        takeErrors();
}

void X11SharedPicture::takeErrors()
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_x)) {
        if (event->response_type == 0)
            m_refused = true; // the window or the segment is gone
        std::free(event);
    }
}

void X11SharedPicture::waitForPuts()
{
    std::free(xcb_get_input_focus_reply(m_x, xcb_get_input_focus(m_x), nullptr));
    takeErrors();
}

void X11SharedPicture::waitForToolkit()
{
    if (xcb_connection_t* c = toolkitConnection())
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

bool X11SharedPicture::connected() const
{
    return !m_refused && xcb_connection_has_error(m_x) == 0;
}

} // namespace platform::qt
