#include "app/window_placement.h"

#include <algorithm>
#include <climits>

namespace {

int overlap(int a0, int a1, int b0, int b1) { return std::max(0, std::min(a1, b1) - std::max(a0, b0)); }

bool titleBarReachable(platform::Point at, int width, const platform::Rect& area)
{
    const int grip = std::min(kTitleGripWidth, width);
    return at.y >= area.top && at.y + kTitleBarHeight <= area.bottom &&
           overlap(at.x, at.x + width, area.left, area.right) >= grip;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
long long gapSquared(const platform::Rect& a, const platform::Rect& b)
{
    const long long dx = std::max({0, b.left - a.right, a.left - b.right});
    const long long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

int fitInto(int start, int size, int lo, int hi)
{
    return std::max(lo, std::min(start, hi - size));
}

} // namespace

platform::Point mgPlaceOnScreens(platform::Point saved, int width, int height,
                                 const std::vector<platform::Rect>& screens)
{
    if (screens.empty())
        return saved;
    for (const platform::Rect& area : screens) {
        if (titleBarReachable(saved, width, area))
            return saved;
    }
    // The screen the window covers most, or the one closest to it.
    const platform::Rect window{saved.x, saved.y, saved.x + width, saved.y + height};
    const platform::Rect* best = &screens.front();
    long long bestCover = -1;
    long long bestGap = LLONG_MAX;
    for (const platform::Rect& area : screens) {
        const long long cover = 1LL * overlap(window.left, window.right, area.left, area.right) *
                                overlap(window.top, window.bottom, area.top, area.bottom);
        const long long gap = gapSquared(window, area);
        if (cover > bestCover || (cover == bestCover && gap < bestGap)) {
            best = &area;
            bestCover = cover;
            bestGap = gap;
        }
    }
    return {fitInto(saved.x, width, best->left, best->right),
            fitInto(saved.y, height, best->top, best->bottom)};
}
