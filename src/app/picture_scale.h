// picture_scale.h -- the whole-number scales the picture is shown at, and where its pixels
// land. A scale is device pixels per picture pixel on a side (1, 2, 3 ...): every picture
// pixel becomes an exact square block, whatever the desktop's own scale factor, so the
// picture stays crisp. Plain arithmetic, no toolkit; the view and the frame use it.
#pragma once

#include "platform/geometry.h"

inline constexpr int kMinPictureScale = 1;
inline constexpr int kMaxPictureScale = 16; // beyond any screen of today; a bound for settings

// The largest scale at which a picture of pictureW x pictureH fits into areaW x areaH
// (device pixels); at least 1, so that the picture is shown even on a screen too small.
int mgLargestScaleFitting(int pictureW, int pictureH, int areaW, int areaH);

// The scale a first start opens at: the largest at which the window, pictureH * scale +
// extraH device pixels high (toolbar and title bar), takes at most half the screen's height.
int mgFirstStartScale(int pictureH, int extraH, int screenH);

// A scale read from the settings, or 0 when it is not one (never chosen, or damaged).
int mgValidScale(int scale);

// The picture pixel under a device pixel, for a picture whose top-left lies at `origin`
// (device pixels) at `scale`; outside the picture it lies beyond 0 .. size - 1, rounding
// towards minus infinity so that the pixels left of and above the picture are never 0.
platform::Point mgPicturePixelAt(platform::Point device, platform::Point origin, int scale);
