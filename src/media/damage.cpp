#include "media/damage.h"

#include "media/media_types.h"

#include <algorithm>

namespace {

platform::Rect bounds(const platform::Rect& a, const platform::Rect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

bool Damage::meets(const platform::Rect& a, const platform::Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Damage::holds(const platform::Rect& outer, const platform::Rect& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

void Damage::add(const platform::Rect& rect)
{
    const platform::Rect cut = platform::intersection(rect, kPictureRect);
    if (!cut.empty())
        merge(cut);
}

void Damage::merge(platform::Rect rect)
{
    // Whatever the new rectangle meets is taken into it, and what the grown one then meets.
    for (int i = 0; i < m_count;) {
        if (meets(m_rects[size_t(i)], rect)) {
            rect = bounds(rect, m_rects[size_t(i)]);
            m_rects[size_t(i)] = m_rects[size_t(--m_count)];
            i = 0;
        } else {
            ++i;
        }
    }
    if (m_count == kMaxRects) {
        for (int i = 0; i < m_count; ++i)
            rect = bounds(rect, m_rects[size_t(i)]);
        m_count = 0;
    }
    m_rects[size_t(m_count++)] = rect;
}

bool Damage::growToHold(const platform::Rect& whole)
{
    for (int i = 0; i < m_count; ++i) {
        const platform::Rect r = m_rects[size_t(i)];
        if (meets(r, whole) && !holds(r, whole)) {
            m_rects[size_t(i)] = m_rects[size_t(--m_count)];
            add(bounds(r, whole));
            return true;
        }
    }
    return false;
}
