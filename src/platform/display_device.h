// display_device.h -- the display device: what the display needs of the screen, step by step
// (cooperative level, front surface, clipper, off-screen surfaces in the screen's format,
// present, flip to the desktop). Each step answers success or failure on its own, so that the
// display can name the step that failed. The only code that hands pictures to the window.
//
// The software device presents through PictureWindow::showPicture. Tests install a factory
// (a device that fails one step, or records what it was shown).
#pragma once

#include "platform/geometry.h"
#include "platform/surface.h"

#include <functional>
#include <memory>
#include <span>

namespace platform {

class PictureWindow;

class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;

    // Binds the device to the window whose screen it draws on; reads that screen's depth.
    virtual bool setCooperativeLevel(PictureWindow* window) = 0;

    // The front surface stands for the window's client area on the screen.
    virtual bool createFrontSurface() = 0;
    virtual bool hasFrontSurface() const = 0;
    virtual void releaseFrontSurface() = 0;

    // The clipper keeps presents inside the window's visible region.
    virtual bool createClipper() = 0;
    virtual bool setClipperWindow(PictureWindow* window) = 0;
    virtual bool attachClipper() = 0; // to the front surface
    virtual bool hasClipper() const = 0;
    virtual void releaseClipper() = 0;

    // An off-screen surface in the screen's pixel format, or nullptr.
    virtual std::unique_ptr<Surface> createSurface(int width, int height) = 0;

    // The surface the picture is composed in, in the screen's pixel format: where the window
    // offers it, memory the window system takes without a copy; else an off-screen surface.
    virtual std::unique_ptr<Surface> createBackSurface(int width, int height)
    {
        return createSurface(width, height);
    }

    // Bits per pixel of the screen (8, 16, 24 or 32), as read by setCooperativeLevel.
    virtual int screenDepth() const = 0;

    // Shows the back surface at `destOnScreen` (the client area's place in screen pixels);
    // `changed` are the parts of it that can differ from the picture shown last. False when the
    // screen could not take it: the display counts that as lost.
    virtual bool present(const Surface& back, const Rect& destOnScreen,
                         std::span<const Rect> changed) = 0;

    // Makes the desktop the visible surface, so that a system box shows over the picture.
    virtual void flipToGdi() = 0;
};

// The device over our software surfaces. Every step is virtual so that a test device can
// fail exactly one of them.
class SoftwareDisplayDevice : public DisplayDevice {
public:
    bool setCooperativeLevel(PictureWindow* window) override;
    bool createFrontSurface() override;
    bool hasFrontSurface() const override { return m_hasFront; }
    void releaseFrontSurface() override;
    bool createClipper() override;
    bool setClipperWindow(PictureWindow* window) override;
    bool attachClipper() override;
    bool hasClipper() const override { return m_hasClipper; }
    void releaseClipper() override;
    std::unique_ptr<Surface> createSurface(int width, int height) override;
    std::unique_ptr<Surface> createBackSurface(int width, int height) override;
    int screenDepth() const override { return m_depth; }
    bool present(const Surface& back, const Rect& destOnScreen,
                 std::span<const Rect> changed) override;
    void flipToGdi() override {}

    // Normalises a reported screen depth to one our surfaces have (8, 16, 24, 32).
    static int surfaceDepthFor(int screenBits);

private:
    PictureWindow* m_window = nullptr;
    PictureWindow* m_clipperWindow = nullptr;
    int m_depth = 0;
    bool m_hasFront = false;
    bool m_hasClipper = false;
    bool m_clipperAttached = false;
};

using DisplayDeviceFactory = std::function<std::unique_ptr<DisplayDevice>()>;

// Replaces the factory; an empty one restores the software device.
void setDisplayDeviceFactory(DisplayDeviceFactory factory);

// A new device, or nullptr when there is none to be had.
std::unique_ptr<DisplayDevice> createDisplayDevice();

} // namespace platform
