// A sprite that covers the whole picture with opaque rows hides the nodes before it, which the
// list then leaves out; the picture must be exactly the one that drawing them all would give,
// and a node drawing into a sheet must still draw.
#include "media/media_env.h"
#include "media/media_fixtures.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/sprite.h"
#include "platform/image_decoder.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using mediatest::MediaEnv;

// A 400 x 610 sheet: rows 0..299 opaque (index 50); rows 300..599 the same but for one
// transparent pixel at (7, 450); rows 600..609 index 90.
std::vector<uint8_t> coverSheet()
{
    std::vector<uint8_t> px(400 * 610, 50);
    px[400 * 450 + 7] = 0;
    for (size_t i = 400 * 600; i < px.size(); ++i)
        px[i] = 90;
    return px;
}

struct Scene {
    int sheet;
    int small;
};

Scene loadScene(mediatest::TempDir& dir)
{
    const int sheet = klLoadObject(
        dir.write("cover.bmp", mediatest::makeBmp8(400, 610, coverSheet(), mediatest::sheetColours())).c_str());
    const std::vector<uint8_t> small(400 * 4, 120);
    const int other = klLoadObject(
        dir.write("small.bmp", mediatest::makeBmp8(400, 4, small, mediatest::sheetColours())).c_str());
    return {sheet, other};
}

// Rows top..bottom-1 of a sheet, whole width, at (x, y).
SpriteNode* addPlain(uint32_t priority, int object, int x, int y, int top, int bottom)
{
    return klSpriteAddPlain(priority, object, {0, top, 400, bottom}, x, y, true);
}

TEST(SpriteCover, OpaqueFullPictureHidesWhatLiesBelowButStillDrawsIntoSheets)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    const Scene s = loadScene(dir);
    ASSERT_GT(s.sheet, 0);
    ASSERT_GT(s.small, 0);

    addPlain(1, s.small, 0, 0, 0, 4);                // under the cover
    SpriteNode* intoSheet = addPlain(2, s.sheet, 0, 0, 600, 604);
    intoSheet->target = s.small;                     // draws into the small sheet
    addPlain(5, s.sheet, 0, 0, 0, 300);              // the cover
    addPlain(9, s.small, 0, 100, 0, 4);              // on top of it

    const uint32_t before = klObjectSurface(s.small)->pixel(3, 2);
    klSpriteDrawAll();
    platform::Surface* back = klDrawBackSurface();
    const uint32_t coverColour = klObjectSurface(s.sheet)->pixel(0, 0);
    const uint32_t smallColour = klObjectSurface(s.small)->pixel(0, 0); // as drawn into
    EXPECT_EQ(mediatest::compareSurface(*back, [&](int, int y) {
        return y >= 100 && y < 104 ? smallColour : coverColour;
    }, "sprite_cover"), "");
    // The node before the cover that draws into a sheet has drawn there.
    EXPECT_EQ(klObjectSurface(s.small)->pixel(3, 2), klObjectSurface(s.sheet)->pixel(3, 602));
    EXPECT_NE(klObjectSurface(s.small)->pixel(3, 2), before);
}

TEST(SpriteCover, ANodeDrawingIntoTheCoversSheetFirstKeepsWhatLiesBelow)
{
    // A picture of the fallback reader keys magenta, so its black is opaque; drawn into the
    // cover's sheet, whose key is black, it opens a hole in the cover there.
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    const Scene s = loadScene(dir);
    platform::setImageDecoder([](const std::string&, platform::DecodedImage* out) {
        *out = {4, 4, std::vector<uint32_t>(16, 0xFF000000)};
        return true;
    });
    const int black = klLoadObject("black");
    platform::setImageDecoder({});
    ASSERT_GT(black, 0) << env.boxText();

    SpriteNode* below = addPlain(1, s.small, 0, 0, 0, 4); // stretched over the picture
    below->stretch = 1;
    below->right = 400;
    below->bottom = 300;
    SpriteNode* hole = addPlain(2, black, 10, 20, 0, 4);
    hole->sourceRight = 4;
    hole->target = s.sheet;
    addPlain(5, s.sheet, 0, 0, 0, 300); // the cover

    klSpriteDrawAll();
    const uint32_t coverColour = klObjectSurface(s.sheet)->pixel(0, 0);
    const uint32_t belowColour = klObjectSurface(s.small)->pixel(0, 0);
    EXPECT_EQ(mediatest::compareSurface(*klDrawBackSurface(), [&](int x, int y) {
        const bool inHole = x >= 10 && x < 14 && y >= 20 && y < 24;
        return inHole ? belowColour : coverColour;
    }, "sprite_cover_hole"), "");
}

TEST(SpriteCover, NothingIsLeftOutUnderAHoleOrAPartialCover)
{
    struct Case {
        const char* name;
        int x, y, top, bottom;
        int seeX, seeY; // a picture pixel the cover leaves open
    };
    const Case cases[] = {
        {"rows with a transparent pixel", 0, 0, 300, 600, 7, 150},
        {"one row short", 0, 1, 0, 300, 5, 0},
        {"shifted right", 1, 0, 0, 300, 0, 5},
    };
    for (const Case& c : cases) {
        MediaEnv env(32);
        env.initDisplay();
        mediatest::TempDir dir;
        const Scene s = loadScene(dir);
        SpriteNode* below = addPlain(1, s.small, 0, 0, 0, 4); // stretched over the picture
        below->stretch = 1;
        below->right = 400;
        below->bottom = 300;
        addPlain(5, s.sheet, c.x, c.y, c.top, c.bottom);
        klSpriteDrawAll();
        EXPECT_EQ(klDrawBackSurface()->pixel(c.seeX, c.seeY), klObjectSurface(s.small)->pixel(0, 0))
            << c.name;
    }
}

} // namespace
