// bmp_reader.h -- the library's own sheet reader: 8-bit BMP files converted once, at load
// time, to the screen's pixel format, so that drawing is always a plain keyed copy. Colour
// index 0 becomes pixel value 0 (the key); any other black becomes a near-black value so that
// it stays visible. Files it refuses go to the fallback reader (dd_bitmap.h).
#pragma once

#include "media/media_types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {
class Surface;
}

inline constexpr int kBmpMaxSide = 16384;   // larger sheets go to the fallback reader
inline constexpr size_t kBmpMaxFileSize = size_t(64) << 20;

// An accepted 8-bit BMP, pointing into the file's bytes.
struct MgBmpView {
    int width = 0;
    int height = 0;                       // rows, stored bottom row first
    int stride = 0;                       // bytes from one stored row to the next
    const MgColorTableEntry* colors = nullptr; // 256 entries
    const uint8_t* rows = nullptr;        // the first stored (bottom) row
};

// Accepts a bottom-up, uncompressed, 8-bit BMP with a 40-byte information header and a
// 256-entry colour table whose pixel rows lie inside the file. Everything else is refused.
bool klDrawParseBmp(const uint8_t* data, size_t size, MgBmpView* out);

// Channel layout of a 16-bit surface: maximum (mask shifted down), loss (3 when the maximum
// is 31, else 2) and position (left shift) of red, green and blue.
struct RgbFormat {
    uint8_t redMax = 0, greenMax = 0, blueMax = 0;
    uint8_t redLoss = 0, greenLoss = 0, blueLoss = 0;
    uint8_t redPos = 0, greenPos = 0, bluePos = 0;
};

// 1, or 0 when the surface has no RGB masks (no surface, 8 bits).
int klDrawGetPixelFormat(platform::Surface* surface, RgbFormat* format);

// Writes the sheet's pixels into the surface, last stored row at the top, converted for the
// screen depth (8: index as is; 16, 24, 32: colours). False when the surface cannot be locked
// or its format read.
bool klDrawConvertBmp(const MgBmpView& bmp, platform::Surface* surface, int screenDepth);

// The own reader: a new surface in the display's format, or nullptr (refused or no display).
std::unique_ptr<platform::Surface> klDrawBMPToDirectDrawSurface(const char* path);
