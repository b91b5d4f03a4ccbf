// dd_bitmap.h -- the fallback bitmap reader and its helpers: any picture the toolkit decodes
// (platform::decodeImage) copied into a surface of the display's format, and the colour-key
// helpers that match an RGB value to a surface's raw pixel value. RGB values are 0x00BBGGRR
// (red in the low byte).
#pragma once

#include "platform/image_decoder.h"

#include <cstdint>
#include <memory>

namespace platform {
class DisplayDevice;
class Surface;
}

inline constexpr uint32_t kRgbMagenta = 0x00FF00FF;
inline constexpr uint32_t kNoRgb = 0xFFFFFFFF;
inline constexpr uint32_t kGeneralFailure = 0x80004005;

// The fallback reader: the program bitmap resource or file of that name, at its own size when
// width and height are 0 (the loaders always pass 0), else scaled to that size; nullptr when
// nothing decodes or no surface can be made.
std::unique_ptr<platform::Surface> ddloadbitmap(platform::DisplayDevice* device, const char* name,
                                                int width, int height);

// Copies (x, y, width, height) of the picture scaled to the whole surface; width or height 0
// takes the picture's own. 0 on success, kGeneralFailure without surface or picture.
uint32_t ddcopybitmap(platform::Surface* surface, const platform::DecodedImage* bitmap, int x,
                      int y, int width, int height);

// Sets the surface's source colour key from an RGB value (magenta whatever the value at 32 bits).
void ddsetcolorkey(platform::Surface* surface, uint32_t rgb);

// The surface's raw pixel value for an RGB value (through its pixel (0, 0), which is put back);
// kNoRgb asks for the raw value already at (0, 0). kNoRgb when the surface cannot be locked.
uint32_t ddcolormatch(platform::Surface* surface, uint32_t rgb);
