// overdraw.h -- where a frame's opaque sprites hide the background: per picture row, one span
// of columns that plain nodes drawn later fill with opaque pixels of their sheets, so that the
// opaque nodes at the bottom of the list need not write them first. A span is only taken from
// nodes drawn after every node that skips it, and only from pixels those nodes are sure to
// write (runs of their sheets' opaque pixels, cut as their copy is cut), so the frame's pixels
// are the same as drawing everything.
#pragma once

#include "media/media_types.h"
#include "platform/surface.h"

#include <array>

struct SpriteNode;

class Overdraw {
public:
    // Starts a frame: nothing found yet.
    void reset();

    // Each node the frame draws, in list order, once: the leading opaque plain ones are the
    // bottom, the plain ones after them cover it.
    void see(const SpriteNode& n);

    // Per picture row, the columns the node may leave unwritten; nullptr for a node that must
    // draw all of its pixels (any but the bottom ones, or nothing found to skip). Only once
    // every drawn node has been seen.
    const platform::RowSpan* skipsFor(const SpriteNode& n) const;

private:
    static constexpr int kMostBottomNodes = 8;
    static constexpr int kRows = kPictureHeight;

    bool isOpaquePlain(const SpriteNode& n) const;
    void addCover(const SpriteNode& n);
    void cover(int row, int first, int end);

    std::array<platform::RowSpan, kRows> m_rows{};
    std::array<const SpriteNode*, kMostBottomNodes> m_bottom{};
    int m_bottomCount = 0;
    bool m_aboveBottom = false;
    bool m_off = false; // a node draws into a sheet: skip nothing this frame
    bool m_any = false; // some row has a span
};
