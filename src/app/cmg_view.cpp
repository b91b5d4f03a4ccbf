#include "app/cmg_view.h"

#include "app/cmg_frame.h"
#include "framework/mg_game.h"
#include "framework/mg_host.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <cstdlib>
#include <cstring>

namespace {
constexpr int kPictureWidth = 400;
constexpr int kPictureHeight = 300;
} // namespace

CMgView::CMgView(CMgFrame* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32)
{
    m_picture.fill(Qt::black);
    setFixedSize(kPictureWidth, kPictureHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

platform::Point CMgView::clientOriginOnScreen() const
{
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return {origin.x(), origin.y()};
}

int CMgView::screenDepth() const
{
    // Tests may ask for another depth than the screen's.
    if (const char* forced = std::getenv("MG_SCREEN_DEPTH")) {
        const int bits = std::atoi(forced);
        if (bits == 8 || bits == 16 || bits == 24 || bits == 32)
            return bits;
    }
    const QScreen* s = screen();
    if (!s)
        return 32;
    // The toolkit reports colour depth; a 24-bit colour screen keeps its pixels in 32 bits,
    // and bits per pixel is what the display's surfaces follow.
    return s->depth() == 24 ? 32 : s->depth();
}

bool CMgView::showPicture(const uint32_t* pixels, int width, int height, int pitch)
{
    if (m_destroyed)
        return false;
    const int w = std::min(width, kPictureWidth);
    const int h = std::min(height, kPictureHeight);
    for (int y = 0; y < h; ++y)
        std::memcpy(m_picture.scanLine(y), pixels + static_cast<ptrdiff_t>(y) * pitch,
                    static_cast<size_t>(w) * sizeof(uint32_t));
    // A present inside our own paint is drawn by that paint; otherwise paint now, so that
    // the picture reaches the screen when the frame is presented, as a blit would.
    if (!m_inPaint && isVisible()) {
        m_presenting = true;
        repaint();
        m_presenting = false;
    }
    return true;
}

void CMgView::destroy()
{
    m_destroyed = true;
    hide();
}

void CMgView::WindowProc(platform::WindowMessage message, int x, int y)
{
    using platform::WindowMessage;
    if (!m_frame->IsStarted())
        return;
    const bool press = message == WindowMessage::LeftButtonDown ||
                       message == WindowMessage::RightButtonDown ||
                       message == WindowMessage::LeftButtonDoubleClick ||
                       message == WindowMessage::RightButtonDoubleClick;
    if (press) {
        // A press while stopped starts a run; presses while stopped or running are counted,
        // presses while paused neither count nor resume.
        const int state = m_frame->GetRunState();
        if (state == kRunStopped)
            m_frame->SetRunState(kRequestStart);
        if (state == kRunStopped || state == kRunRunning)
            m_frame->CountClick();
    }
    platform::MessageRecord record;
    record.window = this;
    record.message = message;
    record.x = static_cast<int16_t>(x);
    record.y = static_cast<int16_t>(y);
    m_frame->Game()->OnMessage(&record);
}

void CMgView::paintEvent(QPaintEvent*)
{
    m_inPaint = true;
    const bool started = m_frame->IsStarted();
    if (started && !m_presenting) {
        // The window system asks for the picture again: the game presents its last picture
        // and, stepped without advancing, drops the tick backlog.
        WindowProc(platform::WindowMessage::Paint);
        m_frame->Game()->Step(0);
    }
    QPainter painter(this);
    if (started) {
        // Nearest-neighbour scaling keeps the pixels crisp on high-density screens.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(rect(), m_picture);
    } else {
        painter.fillRect(rect(), Qt::black);
    }
    m_inPaint = false;
}

void CMgView::ForwardMouse(QMouseEvent* event, platform::WindowMessage left,
                           platform::WindowMessage right)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        WindowProc(left, p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        WindowProc(right, p.x(), p.y());
}

void CMgView::mousePressEvent(QMouseEvent* event)
{
    using platform::WindowMessage;
    ForwardMouse(event, WindowMessage::LeftButtonDown, WindowMessage::RightButtonDown);
}

void CMgView::mouseReleaseEvent(QMouseEvent* event)
{
    using platform::WindowMessage;
    ForwardMouse(event, WindowMessage::LeftButtonUp, WindowMessage::RightButtonUp);
}

void CMgView::mouseDoubleClickEvent(QMouseEvent* event)
{
    using platform::WindowMessage;
    ForwardMouse(event, WindowMessage::LeftButtonDoubleClick,
                 WindowMessage::RightButtonDoubleClick);
}

void CMgView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    WindowProc(platform::WindowMessage::MouseMove, p.x(), p.y());
}
