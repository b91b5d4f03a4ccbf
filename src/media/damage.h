// damage.h -- where a frame's picture can differ from the last one drawn: a few rectangles of
// the picture, merged where they meet, and merged into one once there would be too many.
#pragma once

#include "platform/geometry.h"

#include <array>
#include <cstddef>
#include <span>

class Damage {
public:
    static constexpr int kMaxRects = 4;

    // Adds a rectangle, cut to the 400 x 300 picture; an empty one adds nothing.
    void add(const platform::Rect& rect);

    // Grows each rectangle that meets `whole` without holding it until it holds it, so that
    // what cannot be drawn in part (a stretched sprite) is drawn whole where it is drawn at
    // all. True when a rectangle grew.
    bool growToHold(const platform::Rect& whole);

    int count() const { return m_count; }
    std::span<const platform::Rect> rects() const { return {m_rects.data(), std::size_t(m_count)}; }

    static bool meets(const platform::Rect& a, const platform::Rect& b);
    static bool holds(const platform::Rect& outer, const platform::Rect& inner);

private:
    void merge(platform::Rect rect);

    std::array<platform::Rect, kMaxRects> m_rects{};
    int m_count = 0;
};
