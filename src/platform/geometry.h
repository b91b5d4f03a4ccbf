// geometry.h -- plain points and rectangles shared by the platform layer and the game.
// Rectangles are (left, top, right, bottom) with right and bottom exclusive.
#pragma once

#include <algorithm>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return left >= right || top >= bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The part of `r` that lies within `bounds`; empty() when they do not meet.
inline Rect intersection(const Rect& r, const Rect& bounds)
{
    return {std::max(r.left, bounds.left), std::max(r.top, bounds.top),
            std::min(r.right, bounds.right), std::min(r.bottom, bounds.bottom)};
}

} // namespace platform
