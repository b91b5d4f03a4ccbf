#include "media/bmp_reader.h"

#include "framework/mg_services.h"
#include "media/display.h"
#include "media/file_bytes.h"
#include "platform/display_device.h"
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

uint32_t nearBlackOr(const MgColorTableEntry& c, uint32_t colour)
{
    return (c.red == 0 && c.green == 0 && c.blue == 0) ? 0x01010101u : colour;
}

// A channel for 16 bits: raised by 8 below 247 (so that the truncating shift rounds), then
// shifted down to the channel's width.
uint32_t channel16(uint8_t value, uint8_t loss)
{
    const uint32_t v = value < 247 ? uint32_t(value) + 8 : value;
    return v >> loss;
}

} // namespace

bool klDrawParseBmp(const uint8_t* data, size_t size, MgBmpView* out)
{
    *out = MgBmpView{};
    if (!data || size < kBmpTableEnd)
        return false;
    const uint8_t* info = data + kBmpFileHeaderSize;
    if (data[0] != 'B' || data[1] != 'M')
        return false;
    const uint32_t dataOffset = mgLe32(data + 10);
    const uint32_t infoSize = mgLe32(info + 0);
    const int32_t width = int32_t(mgLe32(info + 4));
    const int32_t height = int32_t(mgLe32(info + 8));
    const uint16_t bitCount = mgLe16(info + 14);
    const uint32_t compression = mgLe32(info + 16);
    const uint32_t colorsUsed = mgLe32(info + 32);
    // The colour table is taken from byte 54 and holds 256 entries: other header sizes and
    // shorter tables put something else there.
    if (infoSize != kBmpInfoHeaderSize || bitCount != 8 || compression != 0
        || (colorsUsed != 0 && colorsUsed != 256))
        return false;
    // Top-down (negative height) and empty sheets go to the fallback reader.
    if (width <= 0 || height <= 0 || width > kBmpMaxSide || height > kBmpMaxSide)
        return false;
    // Rows are padded to four bytes, as every BMP writer does; the sheets are 400 wide, so
    // for them the padding is none and the rows start right after the colour table.
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    if (dataOffset < kBmpTableEnd || dataOffset > size)
        return false;
    const size_t need = stride * size_t(height - 1) + size_t(width);
    if (size - dataOffset < need)
        return false;
    out->width = width;
    out->height = height;
    out->stride = int(stride);
    out->colors = reinterpret_cast<const MgColorTableEntry*>(data + kBmpFileHeaderSize + kBmpInfoHeaderSize);
    out->rows = data + dataOffset;
    return true;
}

int klDrawGetPixelFormat(platform::Surface* surface, RgbFormat* format)
{
    if (!surface)
        return 0;
    const platform::PixelFormat& pf = surface->format();
    const uint32_t masks[3] = {pf.redMask, pf.greenMask, pf.blueMask};
    uint8_t maxima[3], losses[3], positions[3];
    for (int c = 0; c < 3; ++c) {
        uint32_t m = masks[c];
        if (m == 0)
            return 0;
        uint8_t pos = 0;
        while ((m & 1) == 0) {
            m >>= 1;
            ++pos;
        }
        maxima[c] = uint8_t(m);
        losses[c] = maxima[c] == 31 ? 3 : 2;
        positions[c] = pos;
    }
    *format = {maxima[0], maxima[1], maxima[2], losses[0], losses[1], losses[2],
               positions[0], positions[1], positions[2]};
    return 1;
}

bool klDrawConvertBmp(const MgBmpView& bmp, platform::Surface* surface, int screenDepth)
{
    RgbFormat rgb;
    if (screenDepth == 16 && !klDrawGetPixelFormat(surface, &rgb))
        return false;
    platform::SurfaceLock lock;
    if (!surface || !surface->lock(&lock))
        return false;
    const int bpp = lock.format.bytesPerPixel();
    const int columns = std::min(bmp.width, lock.pitch / std::max(bpp, 1));
    const int w = std::min(columns, lock.width);
    const int rows = std::min(bmp.height, lock.height);
    for (int r = 0; r < rows; ++r) {
        // The last row read is the top row of the surface.
        const uint8_t* src = bmp.rows + size_t(bmp.height - 1 - r) * size_t(bmp.stride);
        uint8_t* dst = lock.pixels + size_t(r) * size_t(lock.pitch);
        switch (screenDepth) {
        case 8:
            if (bpp == 1)
                std::memcpy(dst, src, size_t(w));
            break;
        case 32:
            if (bpp != 4)
                break;
            for (int x = 0; x < w; ++x) {
                const MgColorTableEntry& c = bmp.colors[src[x]];
                const uint32_t v = src[x] == 0
                    ? 0u
                    : nearBlackOr(c, 0x01000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue);
                std::memcpy(dst + 4 * x, &v, 4);
            }
            break;
        case 24:
            if (bpp != 3)
                break;
            for (int x = 0; x < w; ++x) {
                const MgColorTableEntry& c = bmp.colors[src[x]];
                uint8_t* p = dst + 3 * x;
                if (src[x] == 0) {
                    p[0] = p[1] = p[2] = 0;
                } else if (c.red == 0 && c.green == 0 && c.blue == 0) {
                    p[0] = p[1] = p[2] = 1;
                } else {
                    p[0] = c.blue;
                    p[1] = c.green;
                    p[2] = c.red;
                }
            }
            break;
        case 16:
            if (bpp != 2)
                break;
            for (int x = 0; x < w; ++x) {
                const MgColorTableEntry& c = bmp.colors[src[x]];
                uint16_t v = 0;
                if (src[x] != 0)
                    v = uint16_t(channel16(c.red, rgb.redLoss) << rgb.redPos
                                 | channel16(c.green, rgb.greenLoss) << rgb.greenPos
                                 | channel16(c.blue, rgb.blueLoss) << rgb.bluePos);
                std::memcpy(dst + 2 * x, &v, 2);
            }
            break;
        default:
            break; // no pixels at any other depth
        }
    }
    return true;
}

std::unique_ptr<platform::Surface> klDrawBMPToDirectDrawSurface(const char* path)
{
    platform::DisplayDevice* device = klDrawDevice();
    const int depth = device ? device->screenDepth() : 0;
    mgDebugPrint("klDrawBMPToDirectDrawSurface start %dbpp %s\n", depth, path ? path : "");
    std::vector<uint8_t> bytes;
    if (!mgReadFileBytes(path, kBmpMaxFileSize, &bytes))
        return nullptr;
    MgBmpView bmp;
    if (!klDrawParseBmp(bytes.data(), bytes.size(), &bmp))
        return nullptr;
    if (!device)
        return nullptr;
    std::unique_ptr<platform::Surface> surface = device->createSurface(bmp.width, bmp.height);
    if (!surface || !klDrawConvertBmp(bmp, surface.get(), depth))
        return nullptr;
    return surface;
}
