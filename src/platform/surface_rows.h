// surface_rows.h -- the row loops beneath the software surfaces' blits: keyed copy rows in
// plain loops, sixteen-byte (SSE2) and thirty-two-byte (AVX2, when the processor has it)
// steps, and nearest-neighbour stretching. Included by surface.cpp only.
#pragma once

#include "platform/surface.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace platform::rows {

// The widest steps the loops may take, in bytes: 32, 16 or 0 (plain loops). Tests lower it
// to check every path on one machine.
inline int g_vectorLimit = 32;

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
// Compare with the key, keep the destination where it matched. A frame is mostly keyed
// copies, so this is where its time goes. Sheets are drawn in runs: most blocks are wholly
// opaque or wholly transparent, and only the mixed ones need the destination read back.
template <int B> __m128i equalToKey(__m128i v, __m128i k);
template <> __m128i equalToKey<1>(__m128i v, __m128i k) { return _mm_cmpeq_epi8(v, k); }
template <> __m128i equalToKey<2>(__m128i v, __m128i k) { return _mm_cmpeq_epi16(v, k); }
template <> __m128i equalToKey<4>(__m128i v, __m128i k) { return _mm_cmpeq_epi32(v, k); }

template <int B> __m128i splat(uint32_t key);
template <> __m128i splat<1>(uint32_t key) { return _mm_set1_epi8(char(key)); }
template <> __m128i splat<2>(uint32_t key) { return _mm_set1_epi16(short(key)); }
template <> __m128i splat<4>(uint32_t key) { return _mm_set1_epi32(int(key)); }

// Sixteen bytes at a time; returns the pixels done.
template <int B>
int keyedRowSse2(uint8_t* d, const uint8_t* s, int n, uint32_t key)
{
    constexpr int perVector = 16 / B;
    const __m128i k = splat<B>(key);
    int i = 0;
    for (; i + perVector <= n; i += perVector) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * B));
        const __m128i keyed = equalToKey<B>(v, k);
        const int mask = _mm_movemask_epi8(keyed);
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * B), v);
        } else if (mask != 0xFFFF) {
            const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * B));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * B),
                             _mm_or_si128(_mm_and_si128(keyed, old), _mm_andnot_si128(keyed, v)));
        }
    }
    return i;
}

// Thirty-two bytes at a time, for processors with AVX2; returns the pixels done.
template <int B>
__attribute__((target("avx2"))) int keyedRowAvx2(uint8_t* d, const uint8_t* s, int n, uint32_t key)
{
    constexpr int perVector = 32 / B;
    __m256i k;
    if constexpr (B == 1)
        k = _mm256_set1_epi8(char(key));
    else if constexpr (B == 2)
        k = _mm256_set1_epi16(short(key));
    else
        k = _mm256_set1_epi32(int(key));
    int i = 0;
    for (; i + perVector <= n; i += perVector) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i * B));
        __m256i keyed;
        if constexpr (B == 1)
            keyed = _mm256_cmpeq_epi8(v, k);
        else if constexpr (B == 2)
            keyed = _mm256_cmpeq_epi16(v, k);
        else
            keyed = _mm256_cmpeq_epi32(v, k);
        const int mask = _mm256_movemask_epi8(keyed);
        if (mask == 0) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * B), v);
        } else if (mask != -1) {
            const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i * B));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i * B), _mm256_blendv_epi8(v, old, keyed));
        }
    }
    return i;
}

inline bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

template <int B>
void keyedRow(uint8_t* __restrict d, const uint8_t* __restrict s, int n, typename Px<B>::T key)
{
#if defined(__SSE2__)
    if constexpr (B != 3) {
        int done = 0;
        if (g_vectorLimit >= 32 && haveAvx2())
            done = keyedRowAvx2<B>(d, s, n, key);
        else if (g_vectorLimit >= 16)
            done = keyedRowSse2<B>(d, s, n, key);
        keyedRowScalar<B>(d + done * B, s + done * B, n - done, key);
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

// What the sheet's load found out about its rows, each pointer starting at the first copied
// row: whether a row holds a key pixel at all (rows without one are copied whole, which is what
// most of a frame's background is), and the columns outside which a row is all key (a sprite's
// transparent ends are then neither read nor written), and its runs of pixels that are not
// the key (copied as they are: no key test, no read of the destination). `left` is the first
// copied column; `runStart` starts at the first copied row, `runs` at the sheet's first run.
struct KeyHints {
    const uint8_t* rowHasKey = nullptr;
    const RowSpan* spans = nullptr;
    int left = 0;
    const uint32_t* runStart = nullptr;
    const RowSpan* runs = nullptr;
    // Per copied row, destination columns a later opaque copy fills (starting at the first
    // copied row), and the destination's first copied column: rows copied whole skip them.
    const RowSpan* skips = nullptr;
    int destLeft = 0;
};

// A row copied whole, but for the columns that `skip` says a later copy fills.
template <int B>
void copyWholeRow(uint8_t* d, const uint8_t* s, int w, const RowSpan* skip, int destLeft)
{
    if (skip) {
        const int from = std::max(skip->first - destLeft, 0);
        const int to = std::min(skip->end - destLeft, w);
        if (from < to) {
            std::memcpy(d, s, size_t(from) * B);
            std::memcpy(d + ptrdiff_t(to) * B, s + ptrdiff_t(to) * B, size_t(w - to) * B);
            return;
        }
    }
    std::memcpy(d, s, size_t(w) * B);
}

// A row with more runs than this is copied by the key test over its span instead: many short
// runs cost more one by one than the test does.
inline constexpr uint32_t kMostRunsCopied = 16;

template <int B>
void copyRect(uint8_t* dst, int dstPitch, const uint8_t* src, int srcPitch, int w, int h,
              bool keyed, uint32_t key, const KeyHints& hints)
{
    for (int y = 0; y < h; ++y) {
        uint8_t* d = dst + ptrdiff_t(y) * dstPitch;
        const uint8_t* s = src + ptrdiff_t(y) * srcPitch;
        if (!keyed || (hints.rowHasKey && !hints.rowHasKey[y])) {
            copyWholeRow<B>(d, s, w, hints.skips ? hints.skips + y : nullptr, hints.destLeft);
            continue;
        }
        if (hints.runs && hints.runStart[y + 1] - hints.runStart[y] <= kMostRunsCopied) {
            for (uint32_t i = hints.runStart[y]; i < hints.runStart[y + 1]; ++i) {
                const int from = std::max(hints.runs[i].first - hints.left, 0);
                const int to = std::min(hints.runs[i].end - hints.left, w);
                if (from < to)
                    std::memcpy(d + ptrdiff_t(from) * B, s + ptrdiff_t(from) * B,
                                size_t(to - from) * B);
            }
            continue;
        }
        int from = 0, to = w;
        if (hints.spans) {
            from = std::max(hints.spans[y].first - hints.left, 0);
            to = std::min(hints.spans[y].end - hints.left, w);
        }
        if (from < to)
            keyedRow<B>(d + ptrdiff_t(from) * B, s + ptrdiff_t(from) * B, to - from,
                        typename Px<B>::T(key));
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

// Rows converted to 0xAARRGGBB for presenting.
inline void argbRow8(uint32_t* __restrict d, const uint8_t* s, int w, const uint32_t* palette)
{
    for (int x = 0; x < w; ++x)
        d[x] = palette[s[x]];
}

// 5-6-5: each channel widened to eight bits by repeating its top bits (31 -> 255, 1 -> 8).
inline void argbRow16(uint32_t* __restrict d, const uint8_t* s, int w)
{
    int x = 0;
#if defined(__SSE2__)
    if (g_vectorLimit >= 16) {
        // Eight pixels at a time: blue-green and red-alpha halves interleaved into 0xAARRGGBB.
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
    }
#endif
    for (; x < w; ++x) {
        const uint32_t v = Px<2>::load(s + 2 * x);
        const uint32_t r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
        d[x] = 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
    }
}

inline void argbRow24(uint32_t* __restrict d, const uint8_t* s, int w)
{
    int x = 0;
    for (; x + 1 < w; ++x) { // four-byte reads but for the row's last pixel
        uint32_t v;
        std::memcpy(&v, s + 3 * x, 4);
        d[x] = 0xFF000000u | v;
    }
    for (; x < w; ++x)
        d[x] = 0xFF000000u | Px<3>::load(s + 3 * x);
}

#if defined(__SSE2__)
__attribute__((target("avx2"))) inline int argbRow32Avx2(uint32_t* d, const uint8_t* s, int w)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_or_si256(v, alpha));
    }
    return x;
}
#endif

inline void argbRow32(uint32_t* __restrict d, const uint8_t* s, int w)
{
    int x = 0;
#if defined(__SSE2__)
    if (g_vectorLimit >= 32 && haveAvx2())
        x = argbRow32Avx2(d, s, w);
    if (g_vectorLimit >= 16) {
        const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
        for (; x + 4 <= w; x += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(v, alpha));
        }
    }
#endif
    for (; x < w; ++x)
        d[x] = 0xFF000000u | Px<4>::load(s + 4 * x);
}

} // namespace platform::rows
