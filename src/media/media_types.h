// media_types.h -- the few shapes that several parts of the media library and its callers
// share, so that none of them includes another's header for a size or a record: the
// picture's size, and the layout of an 8-bit BMP file up to its pixels. Definitions only.
#pragma once

#include "platform/geometry.h"

#include <cstddef>
#include <cstdint>

// The picture, in pixels: the back surface, the picture window and every clip are this size.
inline constexpr int kPictureWidth = 400;
inline constexpr int kPictureHeight = 300;
inline constexpr platform::Rect kPictureRect{0, 0, kPictureWidth, kPictureHeight};

// An 8-bit BMP file: the file header, the 40-byte information header, then 256 colour table
// entries, then the pixel rows. The sheets and the palette file are such files.
inline constexpr size_t kBmpFileHeaderSize = 14;
inline constexpr size_t kBmpInfoHeaderSize = 40;
inline constexpr size_t kBmpColorTableSize = 256 * 4;
inline constexpr size_t kBmpTableEnd = kBmpFileHeaderSize + kBmpInfoHeaderSize + kBmpColorTableSize;

struct MgColorTableEntry {
    uint8_t blue, green, red, reserved; // as in a BMP colour table
};
