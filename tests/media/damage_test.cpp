// The damaged parts of a frame: rectangles cut to the picture, merged where they meet, merged
// into one past the limit, and grown to hold what can only be drawn whole.
#include "media/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using platform::Rect;

std::vector<Rect> rectsOf(const Damage& d)
{
    std::vector<Rect> out(d.rects().begin(), d.rects().end());
    std::sort(out.begin(), out.end(), [](const Rect& a, const Rect& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    return out;
}

TEST(Damage, AddsCutsAndMerges)
{
    struct Case {
        const char* name;
        std::vector<Rect> added;
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"an empty and an inverted rectangle", {{5, 5, 5, 9}, {9, 9, 3, 3}}, {}},
        {"cut to the picture", {{-10, -5, 20, 10}, {390, 290, 500, 400}},
         {{0, 0, 20, 10}, {390, 290, 400, 300}}},
        {"wholly outside the picture", {{400, 0, 450, 10}, {0, -20, 10, 0}}, {}},
        {"apart stay apart", {{0, 0, 10, 10}, {100, 100, 110, 110}},
         {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"touching edges stay apart", {{0, 0, 10, 10}, {10, 0, 20, 10}},
         {{0, 0, 10, 10}, {10, 0, 20, 10}}},
        {"overlapping merge", {{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},
        {"a merge that meets a third takes it too",
         {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 35, 5}}, {{0, 0, 40, 10}}},
        {"past the limit all become one",
         {{0, 0, 5, 5}, {50, 0, 55, 5}, {100, 0, 105, 5}, {150, 0, 155, 5}, {200, 50, 205, 60}},
         {{0, 0, 205, 60}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Damage d;
        for (const Rect& r : c.added)
            d.add(r);
        EXPECT_EQ(rectsOf(d), c.expected);
        EXPECT_LE(d.count(), Damage::kMaxRects);
    }
}

TEST(Damage, GrowsToHoldWhatItMeets)
{
    Damage d;
    d.add({0, 0, 10, 10});
    d.add({100, 100, 110, 110});
    EXPECT_FALSE(d.growToHold({50, 50, 60, 60}));  // meets nothing
    EXPECT_FALSE(d.growToHold({2, 2, 8, 8}));      // held already
    EXPECT_TRUE(d.growToHold({5, 5, 30, 30}));
    EXPECT_EQ(rectsOf(d), (std::vector<Rect>{{0, 0, 30, 30}, {100, 100, 110, 110}}));
    // Grown so far that it meets the other one: they become one.
    EXPECT_TRUE(d.growToHold({20, 20, 105, 105}));
    EXPECT_EQ(rectsOf(d), (std::vector<Rect>{{0, 0, 110, 110}}));
}

} // namespace
