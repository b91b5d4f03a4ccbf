// Golden pictures of the two blitters and the sprite list at every screen depth: a patterned
// sheet with transparent and near-black pixels is drawn over a known background, and every
// pixel of the back surface is compared with the picture the clipping rules call for.
#include "media/media_env.h"
#include "media/media_fixtures.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/sprite.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mediatest::MediaEnv;
using platform::Rect;

constexpr int kSheetWidth = 460; // wider than the picture
// Taller than the picture's 300 rows too, so a source as large as the whole picture still lies
// within the sheet.
constexpr int kSheetHeight = 400;

// Index of sheet pixel (x, y): mostly colours, 0 (transparent) on a diagonal pattern and a
// black index (drawn near-black, so visible) here and there.
uint8_t sheetIndex(int x, int y)
{
    // The key pixels move two columns to the left with each row: column 11 in row 0, column 9 in
    // row 1. This test comes first, so it wins where both patterns meet.
    if ((x + 2 * y) % 11 == 0)
        return 0;
    if ((x * y) % 37 == 1)
        return 5;
    // Gives 10 to 245, clear of both special indices. The steps of 3 across and 5 down make
    // neighbours differ, so a picture shifted by one pixel does not pass.
    return uint8_t(10 + (x * 3 + y * 5) % 236);
}

// One expected blit: the destination rectangle shows the source rectangle scaled to it
// (nearest neighbour), keyed.
struct Layer {
    // Both rectangles are what is left after clipping, with right and bottom exclusive. Where
    // their sizes differ, the source is scaled.
    Rect dest;
    Rect source;
};

// The draw call receives the sheet's index. An empty list of layers means that the background must
// stay as it was.
struct BlitCase {
    const char* name;
    std::function<void(int sheet)> draw;
    std::vector<Layer> expected; // in drawing order
};

// Raw values that fit each depth. None is 0, so a key pixel drawn by mistake shows up against the
// background.
uint32_t backgroundFor(int depth)
{
    switch (depth) {
    case 8: return 0x7B;
    case 16: return 0x1234;
    default: return 0x00123456;
    }
}

const std::vector<BlitCase>& cases()
{
    // Plain blits end at 400 and 300 and cut the source with the picture: x = -10 moves source
    // column 100 to 110. Stretched ones end at 399 and 299, and cuts on the left, right or top
    // squeeze the whole source into what remains. Only the bottom cut shortens the source, by a
    // whole factor: 120 / 20 = 6, and 99 rows / 6 = 16, so rows 50 to 66. When the factor comes to
    // 0, as for 100 / 200, the true scale is used: 49 * 200 / 100 = 98 rows.
    static const std::vector<BlitCase> all = {
        {"plain_inside", [](int s) { klDrawObject(0, 20, 30, s, 5, 7, 55, 47); },
         {{{20, 30, 70, 70}, {5, 7, 55, 47}}}},
        {"plain_left_cut_x_minus_10",
         [](int s) { klDrawObject(0, -10, 10, s, 100, 0, 150, 20); },
         {{{0, 10, 40, 30}, {110, 0, 150, 20}}}},
        {"plain_source_wider_than_picture",
         [](int s) { klDrawObject(0, 0, 0, s, 0, 0, 460, 50); },
         {{{0, 0, 400, 50}, {0, 0, 400, 50}}}},
        {"plain_right_cut", [](int s) { klDrawObject(0, 380, 0, s, 0, 0, 50, 10); },
         {{{380, 0, 400, 10}, {0, 0, 20, 10}}}},
        {"plain_at_x_400_and_beyond",
         [](int s) {
             // The first call begins exactly at the right edge and the third exactly at the bottom
             // edge, the first positions at which nothing is visible.
             klDrawObject(0, 400, 0, s, 0, 0, 50, 10);
             klDrawObject(0, 450, 20, s, 0, 0, 50, 10);
             klDrawObject(0, 0, 300, s, 0, 0, 50, 10);
         },
         {}},
        {"plain_top_and_bottom_cut",
         [](int s) {
             // Five rows lie above the picture, so the source starts at 105 and 35 rows remain.
             // The second call would reach row 330 and keeps only its first ten rows.
             klDrawObject(0, 50, -5, s, 0, 100, 30, 140);
             klDrawObject(0, 150, 290, s, 0, 0, 30, 40);
         },
         {{{50, 0, 80, 35}, {0, 105, 30, 140}}, {{150, 290, 180, 300}, {0, 0, 30, 10}}}},
        {"plain_whole_picture", [](int s) { klDrawObject(0, 0, 0, s, 0, 0, 400, 300); },
         {{{0, 0, 400, 300}, {0, 0, 400, 300}}}},
        {"plain_inverted_source", [](int s) { klDrawObject(0, 10, 10, s, 40, 0, 30, 10); },
         {}},
        {"stretch_double", [](int s) { klDrawStretchObject(0, 10, 10, s, 0, 0, 30, 20, 60, 40); },
         {{{10, 10, 70, 50}, {0, 0, 30, 20}}}},
        {"stretch_shrink", [](int s) { klDrawStretchObject(0, 100, 100, s, 0, 0, 90, 60, 30, 20); },
         {{{100, 100, 130, 120}, {0, 0, 90, 60}}}},
        {"stretch_minus_100_to_500_fills_0_to_398",
         [](int s) { klDrawStretchObject(0, -100, 20, s, 0, 0, 40, 30, 600, 30); },
         {{{0, 20, 399, 50}, {0, 0, 40, 30}}}},
        {"stretch_top_cut_squeezes_whole_source",
         [](int s) { klDrawStretchObject(0, 5, -10, s, 0, 0, 20, 20, 20, 40); },
         {{{5, 0, 25, 30}, {0, 0, 20, 20}}}},
        {"stretch_bottom_cut_factor_6",
         [](int s) { klDrawStretchObject(0, 10, 200, s, 0, 50, 30, 70, 60, 120); },
         {{{10, 200, 70, 299}, {0, 50, 30, 66}}}},
        {"stretch_bottom_cut_factor_0_keeps_true_scale",
         [](int s) { klDrawStretchObject(0, 300, 250, s, 0, 0, 20, 200, 20, 100); },
         {{{300, 250, 320, 299}, {0, 0, 20, 98}}}},
        {"stretch_whole_picture_leaves_last_row_and_column",
         [](int s) { klDrawStretchObject(0, 0, 0, s, 0, 0, 400, 300, 400, 300); },
         {{{0, 0, 399, 299}, {0, 0, 400, 299}}}},
        {"stretch_empty_source_draws_nothing",
         [](int s) {
             // The second call reaches row 320 and so also meets the bottom cut, where the factor
             // would be 40 / 0. The empty source has to be refused before that division.
             klDrawStretchObject(0, 10, 10, s, 0, 5, 20, 5, 40, 40);
             klDrawStretchObject(0, 10, 280, s, 0, 5, 20, 5, 40, 40);
         },
         {}},
        {"sprite_list_priority_order",
         [](int s) {
             // klSpriteAdd has already linked the node. The assignment replaces the whole node, so
             // both links must be copied back or the list would break.
             SpriteNode* a = klSpriteAdd(5);
             *a = SpriteNode{a->previous, a->next, 5, 1, s, 0, 0, 0, 0, 0, 0, 60, 60};
             SpriteNode* b = klSpriteAdd(5); // equal priority, added later: drawn first, under a
             *b = SpriteNode{b->previous, b->next, 5, 1, s, 30, 30, 0, 0, 200, 200, 260, 260};
             // Added third but drawn first, because the lowest priority goes to the bottom. It
             // overlaps both sprites before it, so a wrong order changes the picture.
             SpriteNode* c = klSpriteAdd(1);
             *c = SpriteNode{c->previous, c->next, 1, 1, s, 20, 20, 0, 0, 300, 0, 380, 80};
             // The 0 after the priority hides the node. It has the highest priority and the size
             // of the picture, so drawing it would cover everything else.
             SpriteNode* hidden = klSpriteAdd(9);
             *hidden = SpriteNode{hidden->previous, hidden->next, 9, 0, s, 0, 0, 0, 0, 0, 0, 400, 300};
             // The final 1 selects the stretched blit, with 330 and 240 as the right and bottom
             // edges of the destination: 80 x 40 pixels from a source of 40 x 20, so doubled.
             SpriteNode* st = klSpriteAdd(7);
             *st = SpriteNode{st->previous, st->next, 7, 1, s, 250, 200, 330, 240, 0, 0, 40, 20, 1};
             klSpriteDrawAll();
         },
         {{{20, 20, 100, 100}, {300, 0, 380, 80}},
          {{30, 30, 90, 90}, {200, 200, 260, 260}},
          {{0, 0, 60, 60}, {0, 0, 60, 60}},
          {{250, 200, 330, 240}, {0, 0, 40, 20}}}},
    };
    return all;
}

// The parameter holds the screen depth and a position in cases().
class BlitGolden : public ::testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(BlitGolden, BackSurfaceShowsTheClippedPicture)
{
    const int depth = std::get<0>(GetParam());
    const BlitCase& c = cases()[std::get<1>(GetParam())];
    MediaEnv env(depth);
    env.initDisplay();
    mediatest::TempDir dir;
    std::vector<uint8_t> pixels(size_t(kSheetWidth) * kSheetHeight);
    for (int y = 0; y < kSheetHeight; ++y)
        for (int x = 0; x < kSheetWidth; ++x)
            pixels[size_t(y) * kSheetWidth + size_t(x)] = sheetIndex(x, y);
    const int sheet = klLoadObject(
        dir.write("sheet.bmp", mediatest::makeBmp8(kSheetWidth, kSheetHeight, pixels,
                                                   mediatest::sheetColours()))
            .c_str());
    ASSERT_EQ(sheet, 1) << env.boxText();
    // The expected picture is read from the loaded sheet itself, so only placing, scaling and
    // keying are judged here; the colour conversion has its own tests.
    const platform::Surface* src = klObjectSurface(sheet);
    ASSERT_EQ(src->format().bitsPerPixel, depth);

    platform::Surface* back = klDrawBackSurface();
    const uint32_t background = backgroundFor(depth);

    // Works out one pixel of the picture from the case's layers. Later layers overwrite earlier
    // ones, as the drawing order does.
    const auto expected = [&](int x, int y) {
        uint32_t value = background;
        for (const Layer& l : c.expected) {
            if (x < l.dest.left || x >= l.dest.right || y < l.dest.top || y >= l.dest.bottom)
                continue;
            // Rounds down to the nearest source column. In the stretch from -100 to 500, picture
            // column 200 takes source column 200 * 40 / 399 = 20.
            const int sx = l.source.left
                + int(int64_t(x - l.dest.left) * l.source.width() / l.dest.width());
            const int sy = l.source.top
                + int(int64_t(y - l.dest.top) * l.source.height() / l.dest.height());
            const uint32_t v = src->pixel(sx, sy);
            // A key pixel lets through whatever the layers below have put there, not just the
            // background.
            if (v != 0) // the own reader's key
                value = v;
        }
        return value;
    };
    // Every loop the blitters have: the widest steps, sixteen-byte steps, plain loops.
    for (int vectorBytes : {32, 16, 0}) {
        // Limits the width of the steps; 0 leaves only the plain loops. All three passes must give
        // the same picture.
        platform::setSurfaceVectorLimit(vectorBytes);
        // Empties the sprite list. Without it the nodes of the pass before would be drawn again
        // along with the new ones.
        klSpriteInit();
        // The back surface still holds the last pass's picture, which could hide a blitter that
        // draws too little.
        back->fill({0, 0, 400, 300}, background);
        c.draw(sheet);
        const std::string name = std::string("blit_") + c.name + "_" + std::to_string(depth)
            + "_v" + std::to_string(vectorBytes);
        EXPECT_EQ(mediatest::compareSurface(*back, expected, name), "") << "vector steps " << vectorBytes;
    }
    // The limit holds for the whole process, so the widest steps are put back for later tests.
    platform::setSurfaceVectorLimit(32);
    EXPECT_TRUE(env.boxes.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    AllDepths, BlitGolden,
    ::testing::Combine(::testing::Values(32, 16, 24, 8), ::testing::Range(size_t(0), cases().size())),
    [](const auto& info) {
        // Gives names such as plain_inside_32. The depth is part of the name because each case
        // runs once per depth and names must not repeat.
        return std::string(cases()[std::get<1>(info.param)].name) + "_"
            + std::to_string(std::get<0>(info.param));
    });

// The sheet's own colours reach the picture: keyed pixels leave the background, black
// indices other than 0 stay visible as near-black.
TEST(BlitKeying, TransparentAndNearBlackAtEveryDepth)
{
    // 8 bits are left out because there the pixel stays its index, 5, and no near-black is made.
    for (int depth : {32, 24, 16}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        MediaEnv env(depth);
        env.initDisplay();
        mediatest::TempDir dir;
        // Key, black, a visible colour, and the key again at the last column.
        const std::vector<uint8_t> px = {0, 5, 200, 0};
        const int sheet = klLoadObject(
            dir.write("k.bmp", mediatest::makeBmp8(4, 1, px, mediatest::sheetColours())).c_str());
        ASSERT_EQ(sheet, 1);
        platform::Surface* back = klDrawBackSurface();
        back->fill({0, 0, 400, 300}, 0x7777);
        klDrawObject(0, 0, 0, sheet, 0, 0, 4, 1);
        EXPECT_EQ(back->pixel(0, 0), 0x7777u) << depth;
        EXPECT_EQ(back->pixel(3, 0), 0x7777u) << depth;
        // At 16 bits the channels are 1, 2 and 1, which gives 0x0841. None of these values is 0,
        // so the key does not swallow them.
        const uint32_t nearBlack = depth == 16 ? 0x0841u : depth == 24 ? 0x010101u : 0x01010101u;
        EXPECT_EQ(back->pixel(1, 0), nearBlack) << depth;
        EXPECT_NE(back->pixel(2, 0), 0x7777u) << depth;
    }
}

// A node whose target is a bitmap object draws into that sheet, clipped by the picture's
// limits; a target or source without a surface draws nothing.
TEST(BlitTargets, DrawIntoAnObjectAndIgnoreMissingSurfaces)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    // Each sheet has one flat index, so a single pixel tells which of the two sheets is showing.
    std::vector<uint8_t> a(500 * 10, 20), b(500 * 10, 30);
    const int first = klLoadObject(dir.write("a.bmp", mediatest::makeBmp8(500, 10, a, mediatest::sheetColours())).c_str());
    const int second = klLoadObject(dir.write("b.bmp", mediatest::makeBmp8(500, 10, b, mediatest::sheetColours())).c_str());
    ASSERT_EQ(first, 1);
    ASSERT_EQ(second, 2);
    platform::Surface* target = klObjectSurface(second);
    // Taken to the right of the cut, before drawing. Since the sheet is flat, this is also the
    // value that column 400 must keep.
    const uint32_t before = target->pixel(450, 0);
    // The blit would cover columns 390 to 490, and the target is 500 wide, so only the picture's
    // limit can stop it at 400.
    klDrawObject(second, 390, 0, first, 0, 0, 100, 10); // cut at x = 400, as on the picture
    EXPECT_EQ(target->pixel(395, 5), klObjectSurface(first)->pixel(5, 5));
    EXPECT_EQ(target->pixel(399, 5), klObjectSurface(first)->pixel(9, 5));
    EXPECT_EQ(target->pixel(400, 5), before);

    platform::Surface* back = klDrawBackSurface();
    back->fill({0, 0, 400, 300}, 0x42);
    klDrawObject(0, 0, 0, 77, 0, 0, 10, 10);          // no such object
    klDrawObject(9, 0, 0, first, 0, 0, 10, 10);       // no such target
    klDrawStretchObject(0, 0, 0, 77, 0, 0, 10, 10, 20, 20);
    // The sheet has ten rows and the source asks for 5 to 20. The five rows that do exist are not
    // drawn either.
    klDrawObject(0, 0, 0, first, 0, 5, 10, 20);      // source below the sheet: refused whole
    // One comparison covers all four calls above: the whole back surface must still be the plain
    // fill.
    EXPECT_EQ(mediatest::compareSurface(*back, [](int, int) { return 0x42u; }, "blit_missing"), "");
}

} // namespace
