// surface.h -- software surfaces in a display pixel format (8 bits indexed, 16 bits 5-6-5,
// 24 and 32 bits RGB) standing in for the display's off-screen surfaces. The only code that
// writes pixels into surfaces: keyed copy, keyed nearest-neighbour stretch, plain scaled copy,
// colour fill, and the conversion of a surface to 0xAARRGGBB for presenting.
//
// Rectangles are (left, top, right, bottom), right and bottom exclusive. A blit whose
// rectangles are empty or do not lie inside their surfaces draws nothing and answers
// InvalidRect, as the display's blits do; callers clip first. A surface marked lost answers
// SurfaceLost to every blit and lock until it is restored.
#pragma once

#include "platform/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct PixelFormat {
    int bitsPerPixel = 32;  // 8, 16, 24 or 32
    uint32_t redMask = 0;   // 0 for all three at 8 bits: pixels are palette indices
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;

    // The format this layer uses for a depth: 16 is 5-6-5, 24 and 32 are 0x00RRGGBB.
    // An unsupported depth gives bitsPerPixel 0.
    static PixelFormat forDepth(int bits);
    int bytesPerPixel() const { return bitsPerPixel / 8; }
    friend bool operator==(const PixelFormat&, const PixelFormat&) = default;
};

// The columns [first, end) of a surface row outside which every pixel is the colour key;
// first == end for a row that is the key all through.
struct RowSpan {
    int32_t first = 0;
    int32_t end = 0;
};

// A sheet's rows as runs of pixels that are not the colour key, left to right: row y's runs
// are runs[start[y]] up to runs[start[y + 1]].
struct RowRuns {
    const uint32_t* start = nullptr;
    const RowSpan* runs = nullptr;
};

enum class BlitResult {
    Ok,
    SurfaceLost,  // a surface involved is lost: the display must be rebuilt
    InvalidRect,  // empty rectangle or one outside its surface: nothing drawn
    Incompatible, // the two surfaces differ in pixel format: nothing drawn
};

// What a lock gives: the first byte of the pixels, the row pitch in bytes and the format.
struct SurfaceLock {
    uint8_t* pixels = nullptr;
    int pitch = 0; // bytes from one row to the next
    int width = 0;
    int height = 0;
    PixelFormat format;
};

class Surface {
public:
    // A zero-filled surface; nullptr when the size is not positive, too large or the depth
    // is not one of 8, 16, 24, 32.
    static std::unique_ptr<Surface> create(int width, int height, int bitsPerPixel);

    // A surface over pixel memory it does not own (rows `pitch` bytes apart, `pitch` at least
    // the row's bytes), such as memory the window system reads the picture from. `owner`
    // keeps that memory alive for as long as the surface lives. nullptr on the same grounds
    // as create, or when the memory is missing or the pitch too small.
    static std::unique_ptr<Surface> createOver(uint8_t* pixels, int pitch, int width, int height,
                                               int bitsPerPixel, std::shared_ptr<void> owner);

    Surface(const Surface&) = delete; // a copy would draw into the same memory
    Surface& operator=(const Surface&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    int pitch() const { return m_pitch; } // bytes
    const PixelFormat& format() const { return m_format; }

    // Direct access for converters; false (nothing filled) while the surface is lost.
    bool lock(SurfaceLock* out);
    const uint8_t* pixels() const { return m_pixels; }

    // Raw pixel values (palette index at 8 bits); the coordinates must lie inside.
    uint32_t pixel(int x, int y) const;
    void setPixel(int x, int y, uint32_t value);

    // Source colour key: pixels of this raw value are skipped by the keyed blits.
    void setColorKey(uint32_t value);
    bool hasColorKey() const { return m_hasKey; }
    uint32_t colorKey() const { return m_key; }

    bool isLost() const { return m_lost; }
    void markLost() { m_lost = true; }
    // Reattaches the memory after a display change; the contents must be drawn again.
    void restore() { m_lost = false; }

    // Fills the rectangle with a raw pixel value.
    BlitResult fill(const Rect& rect, uint32_t value);

    // Unscaled copy to (x, y) skipping source pixels equal to the source's colour key
    // (all pixels are copied when the source has no key). `rowHasKey`, when given, holds one
    // byte per source row, 0 for a row with no key pixel: such rows are copied as they are,
    // without the key test. `rowSpans`, when given, holds per source row the columns outside
    // which all its pixels are the key: keyed rows are read and written only between them.
    // `rowRuns`, when given, holds the source's runs of pixels that are not the key: keyed rows
    // are then copied run by run, with no key test and without reading the destination.
    // `skips`, when given, holds per row of this surface (from its row 0, for every row the
    // copy writes) columns of this surface that a later opaque copy fills: rows copied whole
    // leave them unwritten.
    BlitResult copyKeyed(int x, int y, const Surface& source, const Rect& sourceRect,
                         const uint8_t* rowHasKey = nullptr, const RowSpan* rowSpans = nullptr,
                         const RowRuns* rowRuns = nullptr, const RowSpan* skips = nullptr);

    // Scaled copy of sourceRect into destRect, nearest neighbour (destination pixel i of a
    // row takes source pixel floor(i * sourceWidth / destWidth)); keyed or plain.
    BlitResult stretchKeyed(const Rect& destRect, const Surface& source, const Rect& sourceRect);
    BlitResult stretch(const Rect& destRect, const Surface& source, const Rect& sourceRect);

private:
    Surface(int width, int height, const PixelFormat& format);
    Surface(uint8_t* pixels, int pitch, int width, int height, const PixelFormat& format,
            std::shared_ptr<void> owner);
    BlitResult checkBlit(const Rect& destRect, const Surface& source, const Rect& sourceRect) const;
    bool contains(const Rect& rect) const;

    int m_width = 0;
    int m_height = 0;
    int m_pitch = 0;
    PixelFormat m_format;
    uint8_t* m_pixels = nullptr;    // m_own's memory, or memory m_owner keeps alive
    std::vector<uint8_t> m_own;
    std::shared_ptr<void> m_owner;
    bool m_hasKey = false;
    uint32_t m_key = 0;
    bool m_lost = false;
};

// Converts the whole surface to 0xAARRGGBB (alpha 0xFF) into `out`, rows `outPitch` pixels
// apart. 8-bit pixels are looked up in `palette` (256 entries 0xAARRGGBB); other depths
// ignore it. Allocates nothing.
void convertToArgb(const Surface& surface, uint32_t* out, int outPitch, const uint32_t* palette);

// The same for `part` of the surface only (cut to it): `out` is still where the surface's
// first pixel goes, and only the part's pixels there are written.
void convertToArgb(const Surface& surface, const Rect& part, uint32_t* out, int outPitch,
                   const uint32_t* palette);

// Tests only: the widest steps the blit and conversion loops may take, in bytes (32, 16, or 0
// for plain loops), so that every path is checked on one machine. The default is 32.
void setSurfaceVectorLimit(int bytes);

// The raw value of colour (r, g, b) in a 16, 24 or 32-bit format (0 at 8 bits: indexed
// formats need a palette, see system_palette.h).
uint32_t rawFromRgb(const PixelFormat& format, uint8_t red, uint8_t green, uint8_t blue);

} // namespace platform
