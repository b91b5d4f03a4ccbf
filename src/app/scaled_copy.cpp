#include "app/scaled_copy.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

void mgScaledCopy(const uint32_t* src, int srcStride, const platform::Rect& part, int scale,
                  uint32_t* dst, int dstStride)
{
    if (part.empty() || scale < 1)
        return;
    const size_t rowBytes = size_t(part.width()) * size_t(scale) * sizeof(uint32_t);
    for (int y = part.top; y < part.bottom; ++y) {
        const uint32_t* in = src + std::ptrdiff_t(y) * srcStride + part.left;
        uint32_t* first = dst + std::ptrdiff_t(y) * scale * dstStride + std::ptrdiff_t(part.left) * scale;
        uint32_t* out = first;
        for (int x = 0; x < part.width(); ++x, out += scale)
            std::fill(out, out + scale, in[x]);
        // The block's other rows are the first one again.
        for (int r = 1; r < scale; ++r)
            std::memcpy(first + std::ptrdiff_t(r) * dstStride, first, rowBytes);
    }
}
