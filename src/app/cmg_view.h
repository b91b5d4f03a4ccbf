// cmg_view.h -- the picture window: shows the composed 400 x 300 picture, turns toolkit
// input into the game's message records, and counts the presses that start and play rides.
#pragma once

#include "platform/picture_window.h"
#include "platform/window_message.h"

#include <QImage>
#include <QWidget>

class CMgFrame;

class CMgView : public QWidget, public platform::PictureWindow {
    Q_OBJECT
public:
    CMgView(CMgFrame* frame, QWidget* parent);

    // platform::PictureWindow
    platform::Point clientOriginOnScreen() const override;
    int screenDepth() const override;
    bool showPicture(const uint32_t* pixels, int width, int height, int pitch) override;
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

    CMgFrame* m_frame;
    QImage m_picture;          // the last presented picture
    bool m_presenting = false; // a repaint asked for by a present, not by the window system
    bool m_inPaint = false;
    bool m_destroyed = false;
};
