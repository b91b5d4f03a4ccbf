#include "app/picture_scale.h"

#include <algorithm>

namespace {

// Division rounding towards minus infinity (C++ rounds towards zero).
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

int mgLargestScaleFitting(int pictureW, int pictureH, int areaW, int areaH)
{
    if (pictureW <= 0 || pictureH <= 0)
        return kMinPictureScale;
    const int fit = std::min(areaW / pictureW, areaH / pictureH);
    return std::clamp(fit, kMinPictureScale, kMaxPictureScale);
}

int mgFirstStartScale(int pictureH, int extraH, int screenH)
{
    int scale = kMinPictureScale;
    while (scale < kMaxPictureScale && 2 * (pictureH * (scale + 1) + extraH) <= screenH)
        ++scale;
    return scale;
}

int mgValidScale(int scale)
{
    return scale >= kMinPictureScale && scale <= kMaxPictureScale ? scale : 0;
}

platform::Point mgPicturePixelAt(platform::Point device, platform::Point origin, int scale)
{
    const int s = std::max(scale, 1);
    return {floorDiv(device.x - origin.x, s), floorDiv(device.y - origin.y, s)};
}
