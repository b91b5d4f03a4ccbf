/*
 * Holds rectangles of pixels, in memory of their own or laid over someone else's, and fills,
 * copies, stretches and converts them. The blits first check that neither surface is lost, that
 * the formats match and that the rectangles lie inside; a failed check returns its result before a
 * pixel is touched. They never clip, while the conversion to ARGB cuts its part to the surface.
 * After the checks the address of the first pixel is worked out and the row routine for that pixel
 * size takes over. The colour key belongs to the source, so it is set there before a keyed blit.
 */
#include "platform/surface.h"

#include "platform/surface_rows.h"

#include <cassert>
#include <cstring>

namespace platform {
namespace {

using rows::copyRect;
using rows::Px;
using rows::stretchRect;

// At 4 bytes a pixel a row of this width is 131072 bytes, so row sizes fit easily in an int.
constexpr int kMaxSide = 32768;
// Bounds pitch times height, padding included: 32768 x 32768 passes the side limit but is refused
// here, even at 8 bits.
constexpr int64_t kMaxBytes = int64_t(256) << 20;

uint8_t* at(uint8_t* base, int pitch, int bpp, int x, int y)
{
    return base + ptrdiff_t(y) * pitch + ptrdiff_t(x) * bpp;
}

// For a blit within one surface: copies the source rectangle out first, so that overlapping
// rectangles read unchanged pixels. The scratch buffer is kept between calls, so only the
// first such blit allocates. Updates src and srcPitch to the copy.
void copyOut(const uint8_t*& src, int& srcPitch, int w, int h, int bpp)
{
    // One buffer per thread. The pointer handed back holds only until the next copyOut on the same
    // thread, so a blit must be finished before another one starts.
    static thread_local std::vector<uint8_t> scratch;
    const size_t row = size_t(w) * size_t(bpp);
    scratch.resize(row * size_t(h));
    for (int r = 0; r < h; ++r)
        std::memcpy(scratch.data() + size_t(r) * row, src + ptrdiff_t(r) * srcPitch, row);
    src = scratch.data();
    // The copy's rows are packed without padding, so the source's pitch no longer applies.
    srcPitch = int(row);
}

} // namespace

// The masks stand in the order red, green, blue; 8-bit pixels have none, being palette indices. An
// unsupported depth gives 0 bits, which both create functions test for.
PixelFormat PixelFormat::forDepth(int bits)
{
    switch (bits) {
    case 8: return {8, 0, 0, 0};
    case 16: return {16, 0xF800, 0x07E0, 0x001F};
    case 24: return {24, 0xFF0000, 0x00FF00, 0x0000FF};
    case 32: return {32, 0xFF0000, 0x00FF00, 0x0000FF};
    default: return {0, 0, 0, 0};
    }
}

std::unique_ptr<Surface> Surface::create(int width, int height, int bitsPerPixel)
{
    const PixelFormat format = PixelFormat::forDepth(bitsPerPixel);
    if (format.bitsPerPixel == 0 || width <= 0 || height <= 0 || width > kMaxSide
        || height > kMaxSide)
        return nullptr;
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes, and (15 +
    // 3) & ~3 gives 16. The constructor repeats this sum, so the two must stay alike for the size
    // limit to hold.
    const int64_t pitch = (int64_t(width) * format.bytesPerPixel() + 3) & ~int64_t(3);
    if (pitch * height > kMaxBytes)
        return nullptr;
    return std::unique_ptr<Surface>(new Surface(width, height, format));
}

Surface::Surface(int width, int height, const PixelFormat& format)
    : m_width(width), m_height(height), m_format(format)
{
    m_pitch = (width * format.bytesPerPixel() + 3) & ~3;
    m_own.assign(size_t(m_pitch) * size_t(height), 0);
    m_pixels = m_own.data();
}

// The pitch is the caller's and needs no rounding, but must cover a whole row, which also rules
// out a negative one. The surface holds on to the owner for its whole life, so that memory the
// owner keeps alive outlasts the surface's use of it.
std::unique_ptr<Surface> Surface::createOver(uint8_t* pixels, int pitch, int width, int height,
                                             int bitsPerPixel, std::shared_ptr<void> owner)
{
    const PixelFormat format = PixelFormat::forDepth(bitsPerPixel);
    if (!pixels || format.bitsPerPixel == 0 || width <= 0 || height <= 0 || width > kMaxSide
        || height > kMaxSide || pitch < width * format.bytesPerPixel()
        || int64_t(pitch) * height > kMaxBytes)
        return nullptr;
    return std::unique_ptr<Surface>(
        new Surface(pixels, pitch, width, height, format, std::move(owner)));
}

Surface::Surface(uint8_t* pixels, int pitch, int width, int height, const PixelFormat& format,
                 std::shared_ptr<void> owner)
    : m_width(width), m_height(height), m_pitch(pitch), m_format(format), m_pixels(pixels),
      m_owner(std::move(owner))
{
}

bool Surface::lock(SurfaceLock* out)
{
    // A lost surface leaves the caller's struct untouched.
    if (m_lost)
        return false;
    *out = {m_pixels, m_pitch, m_width, m_height, m_format};
    return true;
}

uint32_t Surface::pixel(int x, int y) const
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "pixel outside the surface");
    const uint8_t* p = m_pixels + ptrdiff_t(y) * m_pitch + ptrdiff_t(x) * m_format.bytesPerPixel();
    switch (m_format.bytesPerPixel()) {
    case 1: return Px<1>::load(p);
    case 2: return Px<2>::load(p);
    case 3: return Px<3>::load(p);
    default: return Px<4>::load(p);
    }
}

void Surface::setPixel(int x, int y, uint32_t value)
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "pixel outside the surface");
    uint8_t* p = at(m_pixels, m_pitch, m_format.bytesPerPixel(), x, y);
    // Bits above the pixel size are dropped: 0x12345 is stored as 0x2345 in a 16-bit surface.
    switch (m_format.bytesPerPixel()) {
    case 1: Px<1>::store(p, uint8_t(value)); break;
    case 2: Px<2>::store(p, uint16_t(value)); break;
    case 3: Px<3>::store(p, value); break;
    default: Px<4>::store(p, value); break;
    }
}

void Surface::setColorKey(uint32_t value)
{
    const int bits = m_format.bitsPerPixel;
    // The key is cut to the bits a pixel can hold, or it could never match one: at 16 bits 0x1F81F
    // becomes 0xF81F. 32 bits go separately because shifting a 32-bit value by 32 is undefined.
    m_key = bits >= 32 ? value : value & ((uint32_t(1) << bits) - 1);
    m_hasKey = true;
}

bool Surface::contains(const Rect& r) const
{
    // Right and bottom are exclusive: in a surface 640 wide, right may be 640 but not 641. Empty
    // and inverted rectangles fail too, so filling or blitting nothing gives InvalidRect, not Ok.
    return r.left >= 0 && r.top >= 0 && r.right <= m_width && r.bottom <= m_height
        && r.left < r.right && r.top < r.bottom;
}

BlitResult Surface::fill(const Rect& rect, uint32_t value)
{
    if (m_lost)
        return BlitResult::SurfaceLost;
    if (!contains(rect))
        return BlitResult::InvalidRect;
    const int bpp = m_format.bytesPerPixel();
    for (int y = rect.top; y < rect.bottom; ++y) {
        // The address is taken afresh for each row, so padding and pixels beside the rectangle
        // stay as they are.
        uint8_t* p = at(m_pixels, m_pitch, bpp, rect.left, y);
        const int n = rect.width();
        switch (bpp) {
        case 1: std::memset(p, int(value & 0xFF), size_t(n)); break;
        case 2: for (int i = 0; i < n; ++i) Px<2>::store(p + 2 * i, uint16_t(value)); break;
        case 3: for (int i = 0; i < n; ++i) Px<3>::store(p + 3 * i, value); break;
        default: for (int i = 0; i < n; ++i) Px<4>::store(p + 4 * i, value); break;
        }
    }
    return BlitResult::Ok;
}

BlitResult Surface::checkBlit(const Rect& destRect, const Surface& source,
                              const Rect& sourceRect) const
{
    if (m_lost || source.m_lost)
        return BlitResult::SurfaceLost;
    // Blits don't convert between formats.
    if (!(m_format == source.m_format))
        return BlitResult::Incompatible;
    if (!contains(destRect) || !source.contains(sourceRect))
        return BlitResult::InvalidRect;
    return BlitResult::Ok;
}

BlitResult Surface::copyKeyed(int x, int y, const Surface& source, const Rect& sourceRect,
                              const uint8_t* rowHasKey, const RowSpan* rowSpans,
                              const RowRuns* rowRuns, const RowSpan* skips)
{
    // The size comes from the source rectangle, so nothing is scaled: 32 x 16 pixels put at (10,
    // 20) cover {10, 20, 42, 36}.
    const Rect dest{x, y, x + sourceRect.width(), y + sourceRect.height()};
    const BlitResult check = checkBlit(dest, source, sourceRect);
    if (check != BlitResult::Ok)
        return check;
    const int bpp = m_format.bytesPerPixel();
    const int w = sourceRect.width(), h = sourceRect.height();
    const uint8_t* src = source.m_pixels + ptrdiff_t(sourceRect.top) * source.m_pitch
        + ptrdiff_t(sourceRect.left) * bpp;
    int srcPitch = source.m_pitch;
    // Only the pixels move to the scratch copy; the hints below still go by the rows and columns
    // of the source surface.
    if (&source == this)
        copyOut(src, srcPitch, w, h, bpp);
    uint8_t* dst = at(m_pixels, m_pitch, bpp, x, y);
    const bool keyed = source.m_hasKey;
    // The key hints have one entry per row of the source surface and are moved on to the first row
    // copied. Without a colour key they are dropped, as they describe key pixels.
    const uint8_t* keyRows = keyed && rowHasKey ? rowHasKey + sourceRect.top : nullptr;
    const RowSpan* spans = keyed && rowSpans ? rowSpans + sourceRect.top : nullptr;
    const bool runs = keyed && rowRuns && rowRuns->start && rowRuns->runs;
    // The run starts are moved on by rows, but the runs themselves are passed whole. The skips go
    // by destination rows instead, hence the offset y, and apply with or without a key.
    const rows::KeyHints hints{keyRows, spans, sourceRect.left,
                               runs ? rowRuns->start + sourceRect.top : nullptr,
                               runs ? rowRuns->runs : nullptr, skips ? skips + y : nullptr, x};
    switch (bpp) {
    case 1: copyRect<1>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key, hints); break;
    case 2: copyRect<2>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key, hints); break;
    case 3: copyRect<3>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key, hints); break;
    default: copyRect<4>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key, hints); break;
    }
    return BlitResult::Ok;
}

// Relies on the caller having run checkBlit: the formats are equal, so one pixel size serves both
// sides, and neither rectangle is empty or outside its surface.
static BlitResult stretchImpl(Surface& self, uint8_t* selfPixels, int selfPitch,
                              const Rect& destRect, const Surface& source, const Rect& sourceRect,
                              bool keyed)
{
    const int bpp = self.format().bytesPerPixel();
    const uint8_t* src = source.pixels() + ptrdiff_t(sourceRect.top) * source.pitch()
        + ptrdiff_t(sourceRect.left) * bpp;
    int srcPitch = source.pitch();
    const int sw = sourceRect.width(), sh = sourceRect.height();
    if (&source == &self)
        copyOut(src, srcPitch, sw, sh, bpp);
    uint8_t* dst = at(selfPixels, selfPitch, bpp, destRect.left, destRect.top);
    const int dw = destRect.width(), dh = destRect.height();
    const uint32_t key = source.colorKey();
    switch (bpp) {
    case 1: stretchRect<1>(dst, selfPitch, dw, dh, src, srcPitch, sw, sh, keyed, key); break;
    case 2: stretchRect<2>(dst, selfPitch, dw, dh, src, srcPitch, sw, sh, keyed, key); break;
    case 3: stretchRect<3>(dst, selfPitch, dw, dh, src, srcPitch, sw, sh, keyed, key); break;
    default: stretchRect<4>(dst, selfPitch, dw, dh, src, srcPitch, sw, sh, keyed, key); break;
    }
    return BlitResult::Ok;
}

BlitResult Surface::stretchKeyed(const Rect& destRect, const Surface& source, const Rect& sourceRect)
{
    const BlitResult check = checkBlit(destRect, source, sourceRect);
    if (check != BlitResult::Ok)
        return check;
    // A source without a key is stretched whole, just as by stretch.
    return stretchImpl(*this, m_pixels, m_pitch, destRect, source, sourceRect,
                       source.m_hasKey);
}

BlitResult Surface::stretch(const Rect& destRect, const Surface& source, const Rect& sourceRect)
{
    const BlitResult check = checkBlit(destRect, source, sourceRect);
    if (check != BlitResult::Ok)
        return check;
    // Here the source's key is ignored even when it has one.
    return stretchImpl(*this, m_pixels, m_pitch, destRect, source, sourceRect, false);
}

void setSurfaceVectorLimit(int bytes) { rows::g_vectorLimit = bytes; }

uint32_t rawFromRgb(const PixelFormat& format, uint8_t red, uint8_t green, uint8_t blue)
{
    switch (format.bitsPerPixel) {
    // Keeps the top 5, 6 and 5 bits: red 200, green 100, blue 50 become 25, 25 and 6, packed as
    // 0xCB26.
    case 16: return uint32_t(red >> 3) << 11 | uint32_t(green >> 2) << 5 | uint32_t(blue >> 3);
    case 24:
    case 32: return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    // An 8-bit value would need a palette to look the colour up in, so it gives 0.
    default: return 0;
    }
}

void convertToArgb(const Surface& surface, uint32_t* out, int outPitch, const uint32_t* palette)
{
    convertToArgb(surface, {0, 0, surface.width(), surface.height()}, out, outPitch, palette);
}

void convertToArgb(const Surface& surface, const Rect& part, uint32_t* out, int outPitch,
                   const uint32_t* palette)
{
    const Rect cut = intersection(part, {0, 0, surface.width(), surface.height()});
    if (cut.empty())
        return;
    const int w = cut.width();
    const int bpp = surface.format().bytesPerPixel();
    for (int y = cut.top; y < cut.bottom; ++y) {
        const uint8_t* s =
            surface.pixels() + ptrdiff_t(y) * surface.pitch() + ptrdiff_t(cut.left) * bpp;
        // The output is laid out like the whole surface, not like the part: with a pitch of 640, a
        // part starting at (10, 2) is written from index 1290. The pitch counts pixels, not bytes,
        // and the output outside the part is left alone.
        uint32_t* d = out + ptrdiff_t(y) * outPitch + cut.left;
        switch (bpp) {
        // Only 8-bit surfaces use the palette.
        case 1: rows::argbRow8(d, s, w, palette); break;
        case 2: rows::argbRow16(d, s, w); break;
        case 3: rows::argbRow24(d, s, w); break;
        default: rows::argbRow32(d, s, w); break;
        }
    }
}

} // namespace platform
