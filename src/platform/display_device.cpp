#include "platform/display_device.h"

#include "platform/picture_window.h"
#include "platform/system_palette.h"

namespace platform {
namespace {
DisplayDeviceFactory g_factory;
}

int SoftwareDisplayDevice::surfaceDepthFor(int screenBits)
{
    if (screenBits <= 8)
        return 8;
    if (screenBits <= 16)
        return 16;
    if (screenBits <= 24)
        return 24;
    return 32;
}

bool SoftwareDisplayDevice::setCooperativeLevel(PictureWindow* window)
{
    if (!window)
        return false;
    m_window = window;
    m_depth = surfaceDepthFor(window->screenDepth());
    return true;
}

bool SoftwareDisplayDevice::createFrontSurface()
{
    if (!m_window)
        return false;
    m_hasFront = true;
    return true;
}

void SoftwareDisplayDevice::releaseFrontSurface()
{
    m_hasFront = false;
    m_clipperAttached = false;
}

bool SoftwareDisplayDevice::createClipper()
{
    m_hasClipper = true;
    m_clipperWindow = nullptr;
    m_clipperAttached = false;
    return true;
}

bool SoftwareDisplayDevice::setClipperWindow(PictureWindow* window)
{
    if (!m_hasClipper || !window)
        return false;
    m_clipperWindow = window;
    return true;
}

bool SoftwareDisplayDevice::attachClipper()
{
    if (!m_hasClipper || !m_hasFront)
        return false;
    m_clipperAttached = true;
    return true;
}

void SoftwareDisplayDevice::releaseClipper()
{
    m_hasClipper = false;
    m_clipperAttached = false;
    m_clipperWindow = nullptr;
}

std::unique_ptr<Surface> SoftwareDisplayDevice::createSurface(int width, int height)
{
    if (m_depth == 0)
        return nullptr;
    return Surface::create(width, height, m_depth);
}

std::unique_ptr<Surface> SoftwareDisplayDevice::createBackSurface(int width, int height)
{
    if (m_depth == 0)
        return nullptr;
    if (m_window) {
        if (auto shared = m_window->createSharedPicture(width, height, m_depth))
            return shared;
    }
    return createSurface(width, height);
}

bool SoftwareDisplayDevice::present(const Surface& back, const Rect&,
                                    std::span<const Rect> changed)
{
    // The window paints at its own client area and the toolkit clips it to what is visible,
    // so the screen rectangle only matters to devices that draw on the desktop themselves.
    if (!m_hasFront || !m_window || back.isLost())
        return false;
    // The window takes the surface as it is: no copy of our own on the way.
    return m_window->showPicture(back, systemPalette().argb(), changed);
}

void setDisplayDeviceFactory(DisplayDeviceFactory factory) { g_factory = std::move(factory); }

std::unique_ptr<DisplayDevice> createDisplayDevice()
{
    if (g_factory)
        return g_factory();
    return std::make_unique<SoftwareDisplayDevice>();
}

} // namespace platform
