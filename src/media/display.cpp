#include "media/display.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "media/damage.h"
#include "media/media_types.h"
#include "platform/display_device.h"
#include "platform/picture_window.h"
#include "platform/surface.h"

#include <algorithm>
#include <memory>
#include <span>

namespace {

std::unique_ptr<platform::DisplayDevice> g_device;
std::unique_ptr<platform::Surface> g_back;
// Moves on whenever the back surface is made, given back or written other than by the sprite
// list, so that the sprite list draws its next frame whole.
uint32_t g_generation = 0;
// What was drawn into the back surface since the last present; nothing said means all of it.
Damage g_unshown;

int fail(const char* message)
{
    return mgErrorReport("klDrawInit", message);
}

} // namespace

int klDrawOpenSurfaces(int width, int height, bool rebuilding)
{
    g_device = platform::createDisplayDevice();
    if (!g_device)
        return fail("can't use DirectDraw");
    if (!g_device->setCooperativeLevel(g_mg.hWnd))
        return fail("can't set cooperative level");
    if (!g_device->createFrontSurface()) {
        // During a rebuild the screen may not be ready yet; a later display change retries.
        if (rebuilding)
            return 0;
        return fail("can't create front surface");
    }
    if (g_device->hasClipper())
        g_device->releaseClipper();
    if (!g_device->createClipper())
        return fail("create clipping failed");
    if (!g_device->setClipperWindow(g_mg.hWnd))
        return fail("get clip location failed");
    if (!g_device->attachClipper())
        return fail("set clipping failed");
    g_back = g_device->createBackSurface(width, height);
    if (!g_back)
        return fail("can't create back surface");
    g_mg.displayBits = uint8_t(g_device->screenDepth());
    klDrawClear();
    return 1;
}

void klDrawCloseSurfaces()
{
    g_back.reset();
    ++g_generation;
    if (g_device) {
        g_device->releaseClipper();
        g_device->releaseFrontSurface();
    }
    g_device.reset();
}

int klDrawPresent()
{
    if (g_mg.displayLost)
        return 1;
    if (!g_back || !g_device || !g_device->hasFrontSurface())
        return 0;
    const platform::Point origin = g_mg.hWnd ? g_mg.hWnd->clientOriginOnScreen() : platform::Point{};
    const platform::Rect dest{origin.x, origin.y, origin.x + kPictureWidth,
                              origin.y + kPictureHeight};
    const std::span<const platform::Rect> changed =
        g_unshown.count() ? g_unshown.rects() : std::span<const platform::Rect>(&kPictureRect, 1);
    if (!g_device->present(*g_back, dest, changed))
        mgDisplayLost();
    g_unshown = Damage{};
    return 1;
}

void klDrawMarkChanged(const platform::Rect& part) { g_unshown.add(part); }

void klDrawClear()
{
    if (!g_back)
        return;
    ++g_generation;
    g_unshown.add(kPictureRect);
    const platform::Rect all{0, 0, std::min(kPictureWidth, g_back->width()),
                             std::min(kPictureHeight, g_back->height())};
    g_back->fill(all, 0);
}

void klDrawFlipToGDI()
{
    klDrawClear();
    klDrawPresent();
    klDrawClear();
    klDrawPresent();
    if (g_device)
        g_device->flipToGdi();
}

platform::Surface* klDrawBackSurface() { return g_back.get(); }

uint32_t klDrawGeneration() { return g_generation; }

platform::DisplayDevice* klDrawDevice() { return g_device.get(); }
