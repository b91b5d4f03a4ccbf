#include "platform/surface.h"

#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {
namespace {

constexpr int kMaxSide = 32768;
constexpr int64_t kMaxBytes = int64_t(256) << 20;

// Pixel access by depth. Loads and stores go through memcpy so that the byte buffer may be
// read as wider values without aliasing trouble; compilers turn them into plain moves.
template <int Bytes> struct Px;
template <> struct Px<1> {
    using T = uint8_t;
    static T load(const uint8_t* p) { return *p; }
    static void store(uint8_t* p, T v) { *p = v; }
};
template <> struct Px<2> {
    using T = uint16_t;
    static T load(const uint8_t* p) { T v; std::memcpy(&v, p, 2); return v; }
    static void store(uint8_t* p, T v) { std::memcpy(p, &v, 2); }
};
template <> struct Px<3> {
    using T = uint32_t;
    static T load(const uint8_t* p) { return T(p[0]) | T(p[1]) << 8 | T(p[2]) << 16; }
    static void store(uint8_t* p, T v)
    {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
    }
};
template <> struct Px<4> {
    using T = uint32_t;
    static T load(const uint8_t* p) { T v; std::memcpy(&v, p, 4); return v; }
    static void store(uint8_t* p, T v) { std::memcpy(p, &v, 4); }
};

// One row of a keyed copy. The select form (store the old value back) keeps the loop free
// of branches; source and destination never overlap here.
template <int B>
void keyedRowScalar(uint8_t* __restrict d, const uint8_t* __restrict s, int n, typename Px<B>::T key)
{
    for (int i = 0; i < n; ++i) {
        const auto v = Px<B>::load(s + i * B);
        const auto old = Px<B>::load(d + i * B);
        Px<B>::store(d + i * B, v == key ? old : v);
    }
}

#if defined(__SSE2__)
// Sixteen bytes at a time: compare with the key, keep the destination where it matched.
// A frame is mostly keyed copies, so this is where its time goes.
template <int B> __m128i equalToKey(__m128i v, __m128i k);
template <> __m128i equalToKey<1>(__m128i v, __m128i k) { return _mm_cmpeq_epi8(v, k); }
template <> __m128i equalToKey<2>(__m128i v, __m128i k) { return _mm_cmpeq_epi16(v, k); }
template <> __m128i equalToKey<4>(__m128i v, __m128i k) { return _mm_cmpeq_epi32(v, k); }

template <int B> __m128i splat(uint32_t key);
template <> __m128i splat<1>(uint32_t key) { return _mm_set1_epi8(char(key)); }
template <> __m128i splat<2>(uint32_t key) { return _mm_set1_epi16(short(key)); }
template <> __m128i splat<4>(uint32_t key) { return _mm_set1_epi32(int(key)); }
#endif

template <int B>
void keyedRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n, typename Px<B>::T key)
{
#if defined(__SSE2__)
    if constexpr (B != 3) {
        constexpr int perVector = 16 / B;
        const __m128i k = splat<B>(key);
        int i = 0;
        for (; i + perVector <= n; i += perVector) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * B));
            const __m128i keyed = equalToKey<B>(v, k);
            // Sheets are drawn in runs: most blocks are wholly opaque or wholly transparent,
            // and only the mixed ones need the destination read back.
            const int mask = _mm_movemask_epi8(keyed);
            if (mask == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * B), v);
            } else if (mask != 0xFFFF) {
                const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * B));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * B),
                                 _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, v)));
            }
        }
        keyedRowScalar<B>(d + i * B, s + i * B, n - i, key);
        return;
    }
#endif
    if constexpr (B == 3) {
        // Three-byte pixels: read each as a four-byte word (the byte after it belongs to the
        // next pixel, so the row's last pixel is read as three bytes) and copy only those
        // that are not the key.
        int i = 0;
        for (; i + 1 < n; ++i) {
            uint32_t v;
            std::memcpy(&v, s + 3 * i, 4);
            if ((v & 0xFFFFFFu) != key)
                std::memcpy(d + 3 * i, s + 3 * i, 3);
        }
        keyedRowScalar<3>(d + 3 * i, s + 3 * i, n - i, key);
        return;
    }
    keyedRowScalar<B>(d, s, n, key);
}

template <int B>
void copyRect(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
              bool keyed, uint32_t key)
{
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + ptrdiff_t(y) * dstPitch;
        const uint8_t* s = src + ptrdiff_t(y) * srcPitch;
        if (keyed)
            keyedRow<B>(d, s, w, typename Px<B>::T(key));
        else
            std::memcpy(d, s, size_t(w) * B);
    }
}

// Nearest-neighbour scaling: column i of the destination takes source column
// floor(i * sw / dw), row j takes floor(j * sh / dh). The column offsets are worked out once
// per blit (in a buffer kept between calls), so the rows need no arithmetic and no branch.
template <int B>
void stretchRect(uint8_t* dst, int dstPitch, int dw, int dh, const uint8_t* src, int srcPitch,
                 int sw, int sh, bool keyed, uint32_t key)
{
    static thread_local std::vector<int> columns;
    if (columns.size() < size_t(dw))
        columns.resize(size_t(dw));
    const int qx = sw / dw, rx = sw % dw;
    for (int i = 0, sx = 0, r = 0; i < dw; ++i) {
        columns[size_t(i)] = sx * B;
        sx += qx;
        r += rx;
        if (r >= dw) {
            r -= dw;
            ++sx;
        }
    }
    const int* col = columns.data();
    const auto k = typename Px<B>::T(key);
    for (int j = 0; j < dh; ++j) {
        const uint8_t* s = src + ptrdiff_t(int64_t(j) * sh / dh) * srcPitch;
        uint8_t* d = dst + ptrdiff_t(j) * dstPitch;
        if (!keyed) {
            for (int i = 0; i < dw; ++i)
                Px<B>::store(d + i * B, Px<B>::load(s + col[i]));
            continue;
        }
        for (int i = 0; i < dw; ++i) {
            const auto v = Px<B>::load(s + col[i]);
            const auto old = Px<B>::load(d + i * B);
            Px<B>::store(d + i * B, v == k ? old : v);
        }
    }
}

uint8_t* at(uint8_t* base, int pitch, int bpp, int x, int y)
{
    return base + ptrdiff_t(y) * pitch + ptrdiff_t(x) * bpp;
}

// For a blit within one surface: copies the source rectangle out first, so that overlapping
// rectangles read unchanged pixels. The scratch buffer is kept between calls, so only the
// first such blit allocates. Updates src and srcPitch to the copy.
void copyOut(const uint8_t*& src, int& srcPitch, int w, int h, int bpp)
{
    static thread_local std::vector<uint8_t> scratch;
    const size_t row = size_t(w) * size_t(bpp);
    scratch.resize(row * size_t(h));
    for (int r = 0; r < h; ++r)
        std::memcpy(scratch.data() + size_t(r) * row, src + ptrdiff_t(r) * srcPitch, row);
    src = scratch.data();
    srcPitch = int(row);
}

} // namespace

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
    const int64_t pitch = (int64_t(width) * format.bytesPerPixel() + 3) & ~int64_t(3);
    if (pitch * height > kMaxBytes)
        return nullptr;
    return std::unique_ptr<Surface>(new Surface(width, height, format));
}

Surface::Surface(int width, int height, const PixelFormat& format)
    : m_width(width), m_height(height), m_format(format)
{
    m_pitch = (width * format.bytesPerPixel() + 3) & ~3;
    m_pixels.assign(size_t(m_pitch) * size_t(height), 0);
}

bool Surface::lock(SurfaceLock* out)
{
    if (m_lost)
        return false;
    *out = {m_pixels.data(), m_pitch, m_width, m_height, m_format};
    return true;
}

uint32_t Surface::pixel(int x, int y) const
{
    assert(x >= 0 && y >= 0 && x < m_width && y < m_height && "pixel outside the surface");
    const uint8_t* p = m_pixels.data() + ptrdiff_t(y) * m_pitch + ptrdiff_t(x) * m_format.bytesPerPixel();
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
    uint8_t* p = at(m_pixels.data(), m_pitch, m_format.bytesPerPixel(), x, y);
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
    m_key = bits >= 32 ? value : value & ((uint32_t(1) << bits) - 1);
    m_hasKey = true;
}

bool Surface::contains(const Rect& r) const
{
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
        uint8_t* p = at(m_pixels.data(), m_pitch, bpp, rect.left, y);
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
    if (!(m_format == source.m_format))
        return BlitResult::Incompatible;
    if (!contains(destRect) || !source.contains(sourceRect))
        return BlitResult::InvalidRect;
    return BlitResult::Ok;
}

BlitResult Surface::copyKeyed(int x, int y, const Surface& source, const Rect& sourceRect)
{
    const Rect dest{x, y, x + sourceRect.width(), y + sourceRect.height()};
    const BlitResult check = checkBlit(dest, source, sourceRect);
    if (check != BlitResult::Ok)
        return check;
    const int bpp = m_format.bytesPerPixel();
    const int w = sourceRect.width(), h = sourceRect.height();
    const uint8_t* src = source.m_pixels.data() + ptrdiff_t(sourceRect.top) * source.m_pitch
        + ptrdiff_t(sourceRect.left) * bpp;
    int srcPitch = source.m_pitch;
    if (&source == this)
        copyOut(src, srcPitch, w, h, bpp);
    uint8_t* dst = at(m_pixels.data(), m_pitch, bpp, x, y);
    const bool keyed = source.m_hasKey;
    switch (bpp) {
    case 1: copyRect<1>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key); break;
    case 2: copyRect<2>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key); break;
    case 3: copyRect<3>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key); break;
    default: copyRect<4>(dst, m_pitch, src, srcPitch, w, h, keyed, source.m_key); break;
    }
    return BlitResult::Ok;
}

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
    return stretchImpl(*this, m_pixels.data(), m_pitch, destRect, source, sourceRect,
                       source.m_hasKey);
}

BlitResult Surface::stretch(const Rect& destRect, const Surface& source, const Rect& sourceRect)
{
    const BlitResult check = checkBlit(destRect, source, sourceRect);
    if (check != BlitResult::Ok)
        return check;
    return stretchImpl(*this, m_pixels.data(), m_pitch, destRect, source, sourceRect, false);
}

uint32_t rawFromRgb(const PixelFormat& format, uint8_t red, uint8_t green, uint8_t blue)
{
    switch (format.bitsPerPixel) {
    case 16: return uint32_t(red >> 3) << 11 | uint32_t(green >> 2) << 5 | uint32_t(blue >> 3);
    case 24:
    case 32: return uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    default: return 0;
    }
}

void convertToArgb(const Surface& surface, uint32_t* out, int outPitch, const uint32_t* palette)
{
    const int w = surface.width(), h = surface.height();
    const int bpp = surface.format().bytesPerPixel();
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = surface.pixels() + ptrdiff_t(y) * surface.pitch();
        uint32_t* __restrict d = out + ptrdiff_t(y) * outPitch;
        switch (bpp) {
        case 1:
            for (int x = 0; x < w; ++x)
                d[x] = palette[s[x]];
            break;
        case 2: {
            int x = 0;
#if defined(__SSE2__)
            // Eight pixels at a time: each channel widened to eight bits by repeating its top
            // bits, then blue-green and red-alpha halves interleaved into 0xAARRGGBB.
            const __m128i low5 = _mm_set1_epi16(0x1F), low6 = _mm_set1_epi16(0x3F);
            const __m128i alpha = _mm_set1_epi16(short(0xFF00));
            for (; x + 8 <= w; x += 8) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
                const __m128i r5 = _mm_srli_epi16(v, 11);
                const __m128i g6 = _mm_and_si128(_mm_srli_epi16(v, 5), low6);
                const __m128i b5 = _mm_and_si128(v, low5);
                const __m128i r8 = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
                const __m128i g8 = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
                const __m128i b8 = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
                const __m128i blueGreen = _mm_or_si128(b8, _mm_slli_epi16(g8, 8));
                const __m128i redAlpha = _mm_or_si128(r8, alpha);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_unpacklo_epi16(blueGreen, redAlpha));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x + 4), _mm_unpackhi_epi16(blueGreen, redAlpha));
            }
#endif
            for (; x < w; ++x) {
                const uint32_t v = Px<2>::load(s + 2 * x);
                const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
                d[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8)
                    | (b << 3 | b >> 2);
            }
            break;
        }
        case 3: {
            int x = 0;
            for (; x + 1 < w; ++x) { // four-byte reads but for the row's last pixel
                uint32_t v;
                std::memcpy(&v, s + 3 * x, 4);
                d[x] = 0xFF000000u | v;
            }
            for (; x < w; ++x)
                d[x] = 0xFF000000u | Px<3>::load(s + 3 * x);
            break;
        }
        default: {
            int x = 0;
#if defined(__SSE2__)
            const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
            for (; x + 4 <= w; x += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(v, alpha));
            }
#endif
            for (; x < w; ++x)
                d[x] = 0xFF000000u | (Px<4>::load(s + 4 * x) & 0x00FFFFFFu);
            break;
        }
        }
    }
}

} // namespace platform
