// cmg_view.h -- the picture window: shows the composed 400 x 300 picture, turns toolkit
// input into the game's message records, and counts the presses that start and play rides.
// A present writes the picture straight into the window's backing store (one pass, in the
// store's own 32-bit format, no allocation of ours; the toolkit's flush and its wait for the
// server still make two) and flushes that rectangle once; a paint the window system asks for
// has the game present again and draws the picture with a painter.
#pragma once

#include "platform/picture_window.h"
#include "platform/window_message.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

class CMgFrame;

class CMgView : public QWidget, public platform::PictureWindow {
    Q_OBJECT
public:
    CMgView(CMgFrame* frame, QWidget* parent);

    // platform::PictureWindow
    platform::Point clientOriginOnScreen() const override;
    int screenDepth() const override;
    bool showPicture(const platform::Surface& picture, const uint32_t* palette) override;
    void destroy() override;

    // Hands a message record to the game as the window procedure does (clicks counted first).
    void WindowProc(platform::WindowMessage message, int x = 0, int y = 0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void ForwardMouse(QMouseEvent* event, platform::WindowMessage left,
                      platform::WindowMessage right);
    bool PresentIntoBackingStore(const platform::Surface& picture, const uint32_t* palette);

    CMgFrame* m_frame;
    QImage m_picture;          // what a paint draws: the picture last presented through a paint
    QRect m_storeRect;         // the picture's place in the top-level window's backing store
    QRegion m_storeRegion;     // the same as a region, kept so that presents make none
    bool m_presenting = false; // a repaint asked for by a present, not by the window system
    bool m_inPaint = false;
    bool m_destroyed = false;
};
