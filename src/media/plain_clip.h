// plain_clip.h -- the plain mode's clipping of a copy to the picture, in one place: whoever
// must know which pixels a plain node writes (the blitter, the overdraw finder) cuts it so.
#pragma once

#include "media/media_types.h"
#include "platform/geometry.h"

#include <climits>
#include <cstdint>

struct PlainCopy {
    int x = 0, y = 0;        // destination of the copy's first pixel
    platform::Rect source{}; // the sheet's rectangle that is copied
};

inline bool fitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// The copy a plain node makes of source rectangle (l, t, r, b) at (x, y), cut to the picture;
// false when nothing is left or the cut rectangle does not fit in an int. 64-bit, so that no
// field value the game writes can overflow the clipping.
inline bool clipPlain(int64_t dx, int64_t dy, int64_t l, int64_t t, int64_t r, int64_t b,
                      PlainCopy* out)
{
    if (dx + (r - l) > kPictureWidth)
        r = l + kPictureWidth - dx;
    if (dy + (b - t) > kPictureHeight)
        b = t + kPictureHeight - dy;
    if (dx < 0) {
        l += -dx;
        dx = 0;
    }
    if (dy < 0) {
        t += -dy;
        dy = 0;
    }
    if (r < l || b < t)
        return false;
    if (!fitsInt(l) || !fitsInt(t) || !fitsInt(r) || !fitsInt(b))
        return false;
    *out = {int(dx), int(dy), {int(l), int(t), int(r), int(b)}};
    return true;
}
