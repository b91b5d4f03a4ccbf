// cmg_view.h -- the picture window: shows the composed 400 x 300 picture, turns toolkit
// input into the game's message records, and counts the presses that start and play rides.
// On a local X server with a 24-bit screen the game composes into memory shared with the
// server and a present puts the changed parts: no copy, no round trip, no allocation.
// Elsewhere a present writes the picture into the window's backing store in one pass and
// flushes it. A paint the window system asks for has the game present again and draws the
// picture with a painter.
//
// The picture is shown at a whole-number scale (device pixels per picture pixel, whatever the
// desktop's own factor), nearest-neighbour, from a device-pixel origin in the window: the
// frame chooses both. At 1x on an unscaled desktop the fast presents above apply; any other
// scale, or a mark over the picture, presents through a blow-up into the backing store.
// Pointer positions are mapped back to picture pixels for the game.
#pragma once

#include "app/picture_marks.h"

#include "platform/picture_window.h"
#include "platform/window_message.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <memory>
#include <span>

class CMgFrame;

namespace platform::qt {
class X11SharedPicture;
}

class CMgView : public QWidget, public platform::PictureWindow {
    Q_OBJECT
public:
    CMgView(CMgFrame* frame, QWidget* parent);

    // platform::PictureWindow
    platform::Point clientOriginOnScreen() const override;
    int screenDepth() const override;
    bool showPicture(const platform::Surface& picture, const uint32_t* palette,
                     std::span<const platform::Rect> changed) override;
    std::unique_ptr<platform::Surface> createSharedPicture(int width, int height,
                                                           int bitsPerPixel) override;
    platform::Point pictureFromScreen(platform::Point screen) const override;
    void destroy() override;

    // Shows the picture at `scale` in a view of `area` (logical pixels), centred in it; an
    // empty area is the picture's own size at that scale. The frame calls it for its window
    // size and full screen.
    void SetLayout(int scale, QSize area = {});
    int Scale() const { return m_scale; }
    // The view's size in logical pixels that holds the picture at `scale` on this screen.
    QSize SizeAt(int scale) const;
    // Where the picture lies in the view, in device pixels.
    QRect PictureRectOnDevice() const;

    // The marks over the picture; a change shows the last picture again with them.
    void SetMarks(const MgPictureMarks& marks);
    const MgPictureMarks& Marks() const { return m_marks; }

    // Hands a message record to the game as the window procedure does (clicks counted first).
    void WindowProc(platform::WindowMessage message, int x = 0, int y = 0);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    // Where the view lies on screen and its device pixel ratio, worked out once and kept until
    // the view, a widget it lies in or its window moves, or the screen or its scale changes:
    // the step asks every tick, and the toolkit's mapping walks windows and screens each time.
    struct Mapping {
        QPoint origin; // the view's (0, 0) on screen, logical pixels
        QPoint inTop;  // the same in its top-level window
        qreal dpr = 1;
    };
    const Mapping& CurrentMapping() const;
    void ForgetMapping() { m_mappingKnown = false; }
    void WatchPlacement() const;
    static bool MovesMapping(QEvent::Type type);

    void ForwardMouse(QMouseEvent* event, platform::WindowMessage left,
                      platform::WindowMessage right);
    bool OnScreenUnscaled() const;
    // The game presents its last picture again (a changed layout or mark).
    void RefreshPicture();
    bool PresentScaled(const platform::Surface& picture, const uint32_t* palette,
                       std::span<const platform::Rect> changed);
    void PaintPicture(QPainter& painter);
    // A device point of the view (from logical coordinates) to a picture pixel.
    platform::Point PicturePixelAt(QPointF local) const;
    bool PresentShared(const platform::Surface& picture, std::span<const platform::Rect> changed);
    bool PresentIntoBackingStore(const platform::Surface& picture, const uint32_t* palette,
                                 std::span<const platform::Rect> changed);

    CMgFrame* m_frame;
    std::shared_ptr<platform::qt::X11SharedPicture> m_shared; // the memory shared presents show
    QPointer<QWindow> m_watched; // the top-level window whose exposures repaint the picture
    QImage m_picture;          // what a paint draws: the picture last presented through a paint
    QRect m_storeRect;         // the picture's place in the top-level window's backing store
    QRegion m_storeRegion;     // the same as a region, kept so that presents make none
    const uchar* m_storeHolds = nullptr; // the store image that holds the last picture whole,
                                         // so that a present writes only the changed parts
    std::array<uint32_t, 256> m_storePalette{}; // the colours of 8-bit pixels it was given
    int m_scale = 1;             // device pixels per picture pixel
    QPoint m_pictureAt;          // the picture's top-left in the view, device pixels
    MgPictureMarks m_marks;
    bool m_pictureCurrent = false; // m_picture holds the last picture presented
    QImage m_scaled;             // the picture blown up, for paints at a scale other than 1
    // Who drew the picture into the window last: the toolkit (a paint, a present through the
    // backing store) or the shared picture's own connection. The server keeps no order
    // between the two connections, so a change of hands waits for the other's requests.
    enum class Drawer { None, Toolkit, Shared };
    void DrawingBy(Drawer drawer);
    Drawer m_lastDrawer = Drawer::None;
    bool m_presenting = false; // a repaint asked for by a present, not by the window system
    bool m_inPaint = false;
    bool m_destroyed = false;
    mutable Mapping m_mapping;
    mutable bool m_mappingKnown = false;
    mutable QPointer<QWindow> m_placementWindow; // the window whose screen changes are followed
    mutable QMetaObject::Connection m_screenDpi[2]; // that screen's scale changes
};
