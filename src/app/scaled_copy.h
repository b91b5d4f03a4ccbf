// scaled_copy.h -- nearest-neighbour blow-up of a 0xAARRGGBB picture by a whole number: each
// picture pixel becomes an exact scale x scale block of device pixels. The one place the view
// multiplies pixels, for every way it shows a scaled picture.
#pragma once

#include "platform/geometry.h"

#include <cstdint>

// Copies `part` of the picture `src` (stride in pixels) into `dst`, which points at the place
// of picture pixel (0, 0) in an image of `dstStride` pixels a row; the part lands as
// part.width() * scale by part.height() * scale device pixels.
void mgScaledCopy(const uint32_t* src, int srcStride, const platform::Rect& part, int scale,
                  uint32_t* dst, int dstStride);
