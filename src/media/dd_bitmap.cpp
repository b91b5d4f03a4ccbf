#include "media/dd_bitmap.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "platform/display_device.h"
#include "platform/surface.h"
#include "platform/system_palette.h"

#include <algorithm>
#include <cstring>

namespace {

// What a device context writes for a colour: the nearest system palette entry at 8 bits,
// the truncated channels at other depths.
uint32_t rawForColour(const platform::Surface& surface, uint8_t r, uint8_t g, uint8_t b)
{
    if (surface.format().bitsPerPixel == 8)
        return platform::systemPalette().nearestIndex(r, g, b);
    return platform::rawFromRgb(surface.format(), r, g, b);
}

} // namespace

std::unique_ptr<platform::Surface> ddloadbitmap(platform::DisplayDevice* device, const char* name,
                                                int width, int height)
{
    if (!device || !name)
        return nullptr;
    platform::DecodedImage image;
    if (!platform::decodeImage(name, &image))
        return nullptr;
    const int w = width > 0 ? width : image.width;
    const int h = height > 0 ? height : image.height;
    std::unique_ptr<platform::Surface> surface = device->createSurface(w, h);
    if (!surface)
        return nullptr;
    ddcopybitmap(surface.get(), &image, 0, 0, 0, 0);
    return surface;
}

uint32_t ddcopybitmap(platform::Surface* surface, const platform::DecodedImage* bitmap, int x,
                      int y, int width, int height)
{
    if (!surface || !bitmap || bitmap->width <= 0 || bitmap->height <= 0)
        return kGeneralFailure;
    surface->restore();
    const int bw = width > 0 ? width : bitmap->width;
    const int bh = height > 0 ? height : bitmap->height;
    const int sw = surface->width(), sh = surface->height();
    // Sheets repeat colours: remember the last match (the 8-bit match searches 256 entries).
    uint32_t lastArgb = 0, lastRaw = rawForColour(*surface, 0, 0, 0);
    for (int dy = 0; dy < sh; ++dy) {
        const int sy = std::clamp(y + int(int64_t(dy) * bh / sh), 0, bitmap->height - 1);
        for (int dx = 0; dx < sw; ++dx) {
            const int sx = std::clamp(x + int(int64_t(dx) * bw / sw), 0, bitmap->width - 1);
            const uint32_t argb = bitmap->pixels[size_t(sy) * size_t(bitmap->width) + size_t(sx)];
            if ((argb & 0xFFFFFF) != (lastArgb & 0xFFFFFF)) {
                lastArgb = argb;
                lastRaw = rawForColour(*surface, uint8_t(argb >> 16), uint8_t(argb >> 8),
                                       uint8_t(argb));
            }
            surface->setPixel(dx, dy, lastRaw);
        }
    }
    return 0;
}

void ddsetcolorkey(platform::Surface* surface, uint32_t rgb)
{
    if (!surface)
        return;
    const uint32_t key = g_mg.displayBits == 32 ? kRgbMagenta : ddcolormatch(surface, rgb);
    surface->setColorKey(key);
}

uint32_t ddcolormatch(platform::Surface* surface, uint32_t rgb)
{
    if (!surface)
        return kNoRgb;
    uint32_t saved = 0;
    if (rgb != kNoRgb) {
        saved = surface->pixel(0, 0);
        surface->setPixel(0, 0, rawForColour(*surface, uint8_t(rgb), uint8_t(rgb >> 8),
                                             uint8_t(rgb >> 16)));
    }
    uint32_t value = kNoRgb;
    platform::SurfaceLock lock;
    if (surface->lock(&lock)) {
        // The first 32 bits of the surface, masked to its bit count. Every pitch holds at
        // least four bytes.
        std::memcpy(&value, lock.pixels, 4);
        if (lock.format.bitsPerPixel < 32)
            value &= (uint32_t(1) << lock.format.bitsPerPixel) - 1;
    }
    if (rgb != kNoRgb)
        surface->setPixel(0, 0, saved);
    return value;
}
