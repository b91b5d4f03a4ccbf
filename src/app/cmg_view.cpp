#include "app/cmg_view.h"

#include "app/cmg_frame.h"
#include "app/picture_scale.h"
#include "app/scaled_copy.h"
#include "framework/mg_game.h"
#include "framework/mg_host.h"
#include "media/media_types.h"

#include "platform/qt/x11_shared_picture.h"
#include "platform/surface.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The backing store's image while a paint of it is open, when it keeps 0xAARRGGBB words (the
// alpha byte 0xFF for an opaque picture) that a present can write itself; else nullptr.
QImage* ArgbStoreImage(QBackingStore* store)
{
    QPaintDevice* device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    const bool argbWords = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
                           || format == QImage::Format_ARGB32_Premultiplied;
    return argbWords ? image : nullptr;
}

} // namespace

CMgView::CMgView(CMgFrame* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32)
{
    m_picture.fill(Qt::black);
    setFixedSize(kPictureWidth, kPictureHeight);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The right button is the game's; the frame's window menu opens elsewhere.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

QSize CMgView::SizeAt(int scale) const
{
    const qreal dpr = devicePixelRatioF();
    return {int(std::ceil(kPictureWidth * scale / dpr)), int(std::ceil(kPictureHeight * scale / dpr))};
}

void CMgView::SetLayout(int scale, QSize area)
{
    m_scale = std::clamp(scale, kMinPictureScale, kMaxPictureScale);
    const QSize size = area.isEmpty() ? SizeAt(m_scale) : area;
    setFixedSize(size);
    // Centred on whole device pixels: a picture pixel must never straddle two.
    const qreal dpr = devicePixelRatioF();
    const int deviceW = int(std::floor(size.width() * dpr));
    const int deviceH = int(std::floor(size.height() * dpr));
    m_pictureAt = QPoint(std::max(0, (deviceW - kPictureWidth * m_scale) / 2),
                         std::max(0, (deviceH - kPictureHeight * m_scale) / 2));
    m_storeHolds = nullptr;
    m_storeRect = QRect();
    update();
}

QRect CMgView::PictureRectOnDevice() const
{
    return {m_pictureAt, QSize(kPictureWidth * m_scale, kPictureHeight * m_scale)};
}

void CMgView::SetMarks(const MgPictureMarks& marks)
{
    if (marks == m_marks)
        return;
    m_marks = marks;
    RefreshPicture();
}

void CMgView::RefreshPicture()
{
    m_storeHolds = nullptr;
    if (m_frame->IsStarted())
        WindowProc(platform::WindowMessage::Paint);
    else
        update();
}

platform::Point CMgView::PicturePixelAt(QPointF local) const
{
    const qreal dpr = CurrentMapping().dpr;
    const platform::Point device{int(std::floor(local.x() * dpr)), int(std::floor(local.y() * dpr))};
    return mgPicturePixelAt(device, {m_pictureAt.x(), m_pictureAt.y()}, m_scale);
}

platform::Point CMgView::pictureFromScreen(platform::Point screen) const
{
    const platform::Point origin = clientOriginOnScreen();
    return PicturePixelAt(QPointF(screen.x - origin.x, screen.y - origin.y));
}

platform::Point CMgView::clientOriginOnScreen() const
{
    const QPoint origin = CurrentMapping().origin;
    return {origin.x(), origin.y()};
}

const CMgView::Mapping& CMgView::CurrentMapping() const
{
    if (m_mappingKnown)
        return m_mapping;
    WatchPlacement();
    // The offset in the top-level window is a sum of child positions, and that window maps it
    // itself: the same point mapToGlobal gives, without its transforms.
    const QWidget* top = window();
    m_mapping.inTop = mapTo(top, QPoint(0, 0));
    const QWindow* handle = top->windowHandle();
    m_mapping.origin = handle ? handle->mapToGlobal(m_mapping.inTop) : top->mapToGlobal(m_mapping.inTop);
    m_mapping.dpr = devicePixelRatioF();
    // Known only once the window exists: before that every answer is worked out afresh.
    m_mappingKnown = handle != nullptr;
    return m_mapping;
}

bool CMgView::MovesMapping(QEvent::Type type)
{
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ParentChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::ScreenChangeInternal:
        return true;
    default:
        return false;
    }
}

void CMgView::WatchPlacement() const
{
    // Every widget the view lies in moves it on screen; the view itself is seen in event().
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        up->removeEventFilter(const_cast<CMgView*>(this)); // installed once, whatever came before
        up->installEventFilter(const_cast<CMgView*>(this));
    }
    QWindow* handle = window()->windowHandle();
    if (!handle || handle == m_placementWindow)
        return;
    auto* self = const_cast<CMgView*>(this);
    m_placementWindow = handle;
    const auto followScreen = [self](QScreen* screen) {
        self->ForgetMapping();
        for (QMetaObject::Connection& c : self->m_screenDpi)
            disconnect(c);
        if (!screen)
            return;
        self->m_screenDpi[0] = connect(screen, &QScreen::logicalDotsPerInchChanged, self,
                                       [self] { self->ForgetMapping(); });
        self->m_screenDpi[1] = connect(screen, &QScreen::physicalDotsPerInchChanged, self,
                                       [self] { self->ForgetMapping(); });
    };
    connect(handle, &QWindow::screenChanged, self, followScreen);
    followScreen(handle->screen());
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

bool CMgView::showPicture(const platform::Surface& picture, const uint32_t* palette,
                          std::span<const platform::Rect> changed)
{
    if (m_destroyed)
        return false;
    if (picture.width() != kPictureWidth || picture.height() != kPictureHeight)
        return false; // not the display's back surface: nothing this window can show
    // The picture reaches the screen when the frame is presented, as a blit would: from the
    // memory shared with the server, or straight into the backing store where it can take it,
    // else through a paint of our own. A present inside our own paint is drawn by that paint.
    const bool asComposed = m_scale == 1 && m_pictureAt.isNull() && !m_marks.any();
    if (!m_inPaint && isVisible() && asComposed && OnScreenUnscaled()
        && (PresentShared(picture, changed) || PresentIntoBackingStore(picture, palette, changed))) {
        m_pictureCurrent = false; // the store holds it, our copy does not
        return true;
    }
    if (!m_inPaint && isVisible() && !asComposed && PresentScaled(picture, palette, changed))
        return true;
    m_storeHolds = nullptr; // this picture does not reach the store now
    platform::convertToArgb(picture, reinterpret_cast<uint32_t*>(m_picture.bits()),
                            int(m_picture.bytesPerLine() / 4), palette);
    m_pictureCurrent = true;
    if (!m_inPaint && isVisible()) {
        m_presenting = true;
        repaint();
        m_presenting = false;
    }
    return true;
}

std::unique_ptr<platform::Surface> CMgView::createSharedPicture(int width, int height,
                                                                int bitsPerPixel)
{
    if (bitsPerPixel != 32 || width != kPictureWidth || height != kPictureHeight)
        return nullptr;
    QWidget* top = window();
    m_shared = platform::qt::X11SharedPicture::create(top->winId(), width, height);
    if (!m_shared)
        return nullptr;
    // Shared presents pass the backing store by, so what it holds of the picture grows old;
    // an exposure must repaint the picture instead of having the store shown as it is.
    if (QWindow* handle = top->windowHandle(); handle && handle != m_watched) {
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = handle;
        handle->installEventFilter(this);
    }
    return platform::qt::X11SharedPicture::surfaceOver(m_shared);
}

bool CMgView::OnScreenUnscaled() const
{
    // A scaled screen needs the painter's scaling; a window not on screen needs no present.
    const QWindow* handle = window()->windowHandle();
    return handle && handle->isExposed() && CurrentMapping().dpr == 1;
}

void CMgView::DrawingBy(Drawer drawer)
{
    if (drawer == m_lastDrawer)
        return;
    // Only at a change of hands (an exposure, a new layout or mark): a round trip then.
    if (drawer == Drawer::Shared && m_lastDrawer == Drawer::Toolkit)
        platform::qt::X11SharedPicture::waitForToolkit();
    if (drawer == Drawer::Toolkit && m_lastDrawer == Drawer::Shared && m_shared)
        m_shared->waitForPuts();
    m_lastDrawer = drawer;
}

bool CMgView::PresentShared(const platform::Surface& picture,
                            std::span<const platform::Rect> changed)
{
    if (!m_shared || !m_shared->holds(picture))
        return false;
    DrawingBy(Drawer::Shared);
    const QPoint at = CurrentMapping().inTop;
    const WId id = window()->internalWinId();
    for (const platform::Rect& part : changed) {
        if (!m_shared->put(id, at.x(), at.y(), part))
            return false;
    }
    m_shared->flush();
    return m_shared->connected();
}

bool CMgView::event(QEvent* event)
{
    if (MovesMapping(event->type()))
        ForgetMapping();
    return QWidget::event(event);
}

bool CMgView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watched && event->type() == QEvent::Expose)
        update();
    if (watched != m_watched && MovesMapping(event->type()))
        ForgetMapping();
    return QWidget::eventFilter(watched, event);
}

bool CMgView::PresentIntoBackingStore(const platform::Surface& picture, const uint32_t* palette,
                                      std::span<const platform::Rect> changed)
{
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    QWindow* handle = top->windowHandle();
    if (!store)
        return false;
    const QRect area(CurrentMapping().inTop, size());
    DrawingBy(Drawer::Toolkit);
    if (area != m_storeRect) {
        m_storeRect = area;
        m_storeRegion = QRegion(area);
        m_storeHolds = nullptr;
    }
    store->beginPaint(m_storeRegion);
    bool written = false;
    if (QImage* image = ArgbStoreImage(store)) {
        if (image->rect().contains(area)) {
            // Outside the changed parts the store still holds the last picture once it has
            // been given it whole, as only presents write there (a paint of ours makes the
            // next present whole). A new store, one that missed a picture, one with alpha (it
            // clears all it is to paint) or new colours for 8-bit pixels take it whole.
            bool holds = image->constBits() == m_storeHolds && !image->hasAlphaChannel();
            if (picture.format().bytesPerPixel() == 1 && palette
                && !std::equal(m_storePalette.begin(), m_storePalette.end(), palette)) {
                std::copy(palette, palette + m_storePalette.size(), m_storePalette.begin());
                holds = false;
            }
            const std::span<const platform::Rect> parts =
                holds ? changed : std::span<const platform::Rect>(&kPictureRect, 1);
            uchar* first = image->scanLine(area.top()) + ptrdiff_t(area.left()) * 4;
            for (const platform::Rect& part : parts)
                platform::convertToArgb(picture, part, reinterpret_cast<uint32_t*>(first),
                                        int(image->bytesPerLine() / 4), palette);
            m_storeHolds = image->constBits();
            written = true;
        }
    }
    store->endPaint();
    if (written)
        store->flush(m_storeRegion, handle);
    return written;
}

bool CMgView::PresentScaled(const platform::Surface& picture, const uint32_t* palette,
                            std::span<const platform::Rect> changed)
{
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    const QWindow* handle = top->windowHandle();
    if (!store || !handle || !handle->isExposed())
        return false;
    // Our copy of the picture takes the changed parts (all of it when it missed one).
    const platform::Rect& whole = kPictureRect;
    auto* copy = reinterpret_cast<uint32_t*>(m_picture.bits());
    const int copyStride = int(m_picture.bytesPerLine() / 4);
    const std::span<const platform::Rect> fresh =
        m_pictureCurrent ? changed : std::span<const platform::Rect>(&whole, 1);
    for (const platform::Rect& part : fresh)
        platform::convertToArgb(picture, part, copy, copyStride, palette);
    m_pictureCurrent = true;

    const qreal dpr = CurrentMapping().dpr;
    const QPoint inTop = CurrentMapping().inTop;
    const QPoint at(int(std::lround(inTop.x() * dpr)) + m_pictureAt.x(),
                    int(std::lround(inTop.y() * dpr)) + m_pictureAt.y());
    const QRect area(at, QSize(kPictureWidth * m_scale, kPictureHeight * m_scale));
    const QRegion viewRegion(QRect(inTop, size()));
    DrawingBy(Drawer::Toolkit);
    store->beginPaint(viewRegion);
    QRegion written;
    if (QImage* image = ArgbStoreImage(store)) {
        if (image->rect().contains(area) && !image->hasAlphaChannel()) {
            // A mark lies over the picture: the parts under it are drawn again with it.
            const bool holds = image->constBits() == m_storeHolds && !m_marks.any();
            const std::span<const platform::Rect> parts =
                holds ? changed : std::span<const platform::Rect>(&whole, 1);
            auto* first = reinterpret_cast<uint32_t*>(image->scanLine(area.top())) + area.left();
            const int stride = int(image->bytesPerLine() / 4);
            for (const platform::Rect& part : parts) {
                mgScaledCopy(copy, copyStride, part, m_scale, first, stride);
                const QRectF onDevice(at.x() + part.left * m_scale, at.y() + part.top * m_scale,
                                      part.width() * m_scale, part.height() * m_scale);
                written += QRectF(onDevice.topLeft() / dpr, onDevice.size() / dpr).toAlignedRect();
            }
            if (m_marks.any()) {
                QPainter painter(image);
                painter.setTransform(QTransform(m_scale / dpr, 0, 0, m_scale / dpr,
                                                at.x() / dpr, at.y() / dpr));
                mgPaintMarks(painter, m_marks);
            }
            m_storeHolds = image->constBits();
        }
    }
    store->endPaint();
    if (written.isEmpty())
        return false;
    store->flush(written, top->windowHandle());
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
    // A press on a watched ride ends it; it is no press of a ride.
    if (press && m_frame->IsWatching()) {
        m_frame->EndWatching();
        return;
    }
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
    DrawingBy(Drawer::Toolkit);
    m_inPaint = true;
    const bool started = m_frame->IsStarted();
    if (started && !m_presenting) {
        // The window system asks for the picture again: the game presents its last picture
        // and, stepped without advancing, drops the tick backlog.
        WindowProc(platform::WindowMessage::Paint);
        m_frame->Game()->Step(0);
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (started)
        PaintPicture(painter);
    m_inPaint = false;
}

void CMgView::PaintPicture(QPainter& painter)
{
    const qreal dpr = devicePixelRatioF();
    const QPointF at = QPointF(m_pictureAt) / dpr;
    if (m_scale == 1 && dpr == 1) {
        painter.drawImage(at, m_picture);
    } else {
        // Blown up here, drawn one to one: the painter's own scaling would spread a picture
        // pixel unevenly over device pixels at a fractional factor.
        const QSize size(kPictureWidth * m_scale, kPictureHeight * m_scale);
        if (m_scaled.size() != size)
            m_scaled = QImage(size, QImage::Format_RGB32);
        mgScaledCopy(reinterpret_cast<const uint32_t*>(m_picture.constBits()),
                     int(m_picture.bytesPerLine() / 4), kPictureRect,
                     m_scale, reinterpret_cast<uint32_t*>(m_scaled.bits()),
                     int(m_scaled.bytesPerLine() / 4));
        m_scaled.setDevicePixelRatio(dpr);
        painter.drawImage(at, m_scaled);
    }
    if (m_marks.any()) {
        painter.setTransform(QTransform(m_scale / dpr, 0, 0, m_scale / dpr, at.x(), at.y()));
        mgPaintMarks(painter, m_marks);
    }
    // What the store holds is no longer only the last present's.
    m_storeHolds = nullptr;
}

void CMgView::ForwardMouse(QMouseEvent* event, platform::WindowMessage left,
                           platform::WindowMessage right)
{
    const platform::Point p = PicturePixelAt(event->position());
    // Presses beside the picture (full screen's black) are not the game's; a release always
    // is, so that no button stays held.
    const bool onPicture = 0 <= p.x && p.x < kPictureWidth && 0 <= p.y && p.y < kPictureHeight;
    const bool press = left != platform::WindowMessage::LeftButtonUp;
    if (press && !onPicture)
        return;
    if (event->button() == Qt::LeftButton)
        WindowProc(left, p.x, p.y);
    else if (event->button() == Qt::RightButton)
        WindowProc(right, p.x, p.y);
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
    const platform::Point p = PicturePixelAt(event->position());
    WindowProc(platform::WindowMessage::MouseMove, p.x, p.y);
}
