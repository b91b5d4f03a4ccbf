#include "media/overdraw.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/plain_clip.h"
#include "media/sprite.h"

#include <algorithm>

namespace {

// A span narrower than this saves less than splitting the row's copy around it costs (and a
// sprite narrower than it, less than reading its runs).
constexpr int kNarrowestSkip = 48;

} // namespace

void Overdraw::reset()
{
    m_rows.fill({});
    m_bottomCount = 0;
    m_aboveBottom = false;
    m_off = false;
    m_any = false;
}

void Overdraw::see(const SpriteNode& n)
{
    if (m_off)
        return;
    if (n.target != 0) {
        m_off = true; // it may change a cover's sheet before the cover draws
        return;
    }
    if (n.stretch) {
        m_aboveBottom = true; // drawn above the bottom, and covering nothing for sure
        return;
    }
    PlainCopy copy;
    if (!klObjectSurface(n.object) || !klDrawBackSurface()
        || !clipPlain(n.x, n.y, n.sourceLeft, n.sourceTop, n.sourceRight, n.sourceBottom, &copy))
        return; // draws nothing: neither bottom nor cover
    if (!m_aboveBottom && m_bottomCount < kMostBottomNodes
        && klObjectRowsOpaque(n.object, copy.source.top, copy.source.bottom)) {
        m_bottom[size_t(m_bottomCount++)] = &n;
        return;
    }
    m_aboveBottom = true;
    if (m_bottomCount > 0)
        addCover(n);
}

void Overdraw::addCover(const SpriteNode& n)
{
    const platform::Surface& src = *klObjectSurface(n.object);
    const platform::Surface& dst = *klDrawBackSurface();
    PlainCopy copy;
    clipPlain(n.x, n.y, n.sourceLeft, n.sourceTop, n.sourceRight, n.sourceBottom, &copy);
    const platform::Rect& s = copy.source;
    // Only a copy the surface will make: any other draws nothing, and so covers nothing.
    if (s.width() < kNarrowestSkip || s.left < 0 || s.top < 0 || s.right > src.width()
        || s.bottom > src.height() || copy.x + s.width() > dst.width()
        || copy.y + s.height() > std::min(dst.height(), kRows) || src.format() != dst.format()
        || src.isLost() || dst.isLost())
        return;
    // A sheet row's widest run of opaque pixels is written, whichever way the row is copied.
    const platform::RowSpan* widest = klObjectWidestRuns(n.object);
    if (!widest)
        return;
    for (int j = s.top; j < s.bottom; ++j) {
        const int first = std::max(widest[j].first, s.left);
        const int end = std::min(widest[j].end, s.right);
        if (first < end)
            cover(copy.y + (j - s.top), copy.x + (first - s.left), copy.x + (end - s.left));
    }
}

void Overdraw::cover(int row, int first, int end)
{
    if (end - first < kNarrowestSkip)
        return;
    platform::RowSpan& span = m_rows[size_t(row)];
    if (span.first < span.end && first <= span.end && end >= span.first) {
        span = {std::min(span.first, first), std::max(span.end, end)}; // both are covered
    } else if (end - first > span.end - span.first) {
        span = {first, end};
    }
    m_any = true;
}

const platform::RowSpan* Overdraw::skipsFor(const SpriteNode& n) const
{
    if (m_off || !m_any)
        return nullptr;
    for (int i = 0; i < m_bottomCount; ++i) {
        if (m_bottom[size_t(i)] == &n)
            return m_rows.data();
    }
    return nullptr;
}
