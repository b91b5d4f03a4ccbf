// A frame whose sprite list cannot give another picture than the last one drawn is not drawn
// again (nor are changes to hidden nodes or to nodes under an opaque full-picture sprite);
// every kind of change that can alter the picture draws it, and the picture drawn is the one a
// full redraw gives.
#include "media/media_env.h"
#include "media/media_fixtures.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/sprite.h"
#include "platform/surface.h"
#include "platform/system_palette.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using mediatest::MediaEnv;

struct Scene {
    int background = 0; // 400 x 300, opaque: every frame is drawn over it whole
    int sheet = 0;      // 40 x 20 with a transparent border
    std::string otherSheet; // a file of the sheet's size in other colours
    SpriteNode* plain = nullptr;
    SpriteNode* stretched = nullptr;
    SpriteNode* hidden = nullptr;
    SpriteNode* covered = nullptr; // under the opaque background: never seen
};

std::vector<uint8_t> framed(int w, int h, uint8_t inside)
{
    std::vector<uint8_t> px(size_t(w) * size_t(h), 0);
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] = uint8_t(inside + x % 7);
    return px;
}

Scene build(const mediatest::TempDir& dir)
{
    const auto colours = mediatest::sheetColours();
    Scene s;
    s.background = klLoadObject(
        dir.write("bg.bmp", mediatest::makeBmp8(400, 300, std::vector<uint8_t>(400 * 300, 50), colours))
            .c_str());
    s.sheet = klLoadObject(dir.write("a.bmp", mediatest::makeBmp8(40, 20, framed(40, 20, 100), colours)).c_str());
    s.otherSheet = dir.write("b.bmp", mediatest::makeBmp8(40, 20, framed(40, 20, 180), colours));
    s.covered = klSpriteAddPlain(0, s.sheet, {0, 0, 40, 20}, 10, 10, true);
    klSpriteAddPlain(1, s.background, {0, 0, 400, 300}, 0, 0, true);
    s.plain = klSpriteAddPlain(5, s.sheet, {0, 0, 40, 20}, 30, 40, true);
    s.stretched = klSpriteAddPlain(6, s.sheet, {0, 0, 40, 20}, 100, 100, true);
    s.stretched->stretch = 1;
    s.stretched->right = 180;
    s.stretched->bottom = 140;
    s.hidden = klSpriteAddPlain(7, s.sheet, {0, 0, 40, 20}, 200, 200, true);
    s.hidden->visible = 0;
    return s;
}

TEST(UnchangedFrame, OnlyAChangeThatCanAlterThePictureDrawsIt)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> change;
        bool draws;
        bool drawsEveryTime = false; // the frame can never be known to be the same
    };
    const Case cases[] = {
        {"nothing changed", [](Scene&) {}, false},
        {"a node moved outside the picture",
         [](Scene& s) {
             s.plain->x = 500;
             klSpriteDrawIfChanged();
             s.plain->x = 600;
         },
         false},
        {"a hidden node changed", [](Scene& s) { s.hidden->x = 5; }, false},
        {"a node under the opaque background moved", [](Scene& s) { s.covered->x += 3; }, false},
        {"a node moved", [](Scene& s) { s.plain->x += 1; }, true},
        {"a node hidden", [](Scene& s) { s.plain->visible = 0; }, true},
        {"a hidden node shown", [](Scene& s) { s.hidden->visible = 1; }, true},
        {"a node re-cut", [](Scene& s) { s.plain->sourceRight = 30; }, true},
        {"a stretch resized", [](Scene& s) { s.stretched->bottom = 160; }, true},
        {"a stretch turned plain", [](Scene& s) { s.stretched->stretch = 0; }, true},
        {"a node put on another sheet", [](Scene& s) { s.plain->object = s.background; }, true},
        {"nodes reordered",
         [](Scene& s) {
             klSpriteRemove(s.plain);
             s.plain = klSpriteAddPlain(9, s.sheet, {0, 0, 40, 20}, 30, 40, true);
         },
         true},
        {"a node added", [](Scene& s) { klSpriteAddPlain(8, s.sheet, {0, 0, 40, 20}, 300, 10, true); }, true},
        {"a node removed", [](Scene& s) { klSpriteRemove(s.stretched); }, true},
        {"a sheet swapped", [](Scene& s) { klDrawSwapObject(s.otherSheet.c_str(), s.sheet); }, true},
        {"the back surface cleared", [](Scene&) { klDrawClear(); }, true},
        {"the palette realised",
         [](Scene&) { platform::systemPalette().realize(platform::LogicalPalette{}); }, true},
        {"two nodes far apart moved",
         [](Scene& s) {
             s.plain->x += 2;
             s.stretched->x += 150;
             s.stretched->right += 150;
         },
         true},
        {"a node moved far across the picture", [](Scene& s) { s.plain->x = 320; s.plain->y = 260; }, true},
        {"a node moved partly off the picture", [](Scene& s) { s.plain->x = 380; s.plain->y = -8; }, true},
        {"a node moved onto part of the stretch", [](Scene& s) { s.plain->x = 150; s.plain->y = 95; }, true},
        {"a stretch moved", [](Scene& s) { s.stretched->x -= 3; s.stretched->right -= 3; }, true},
        {"a node draws into a sheet", [](Scene& s) { s.hidden->target = s.background; s.hidden->visible = 1; },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaEnv env(32);
        env.initDisplay();
        mediatest::TempDir dir;
        Scene s = build(dir);
        ASSERT_GT(s.sheet, 0);
        ASSERT_EQ(klSpriteDrawIfChanged(), 1); // the first frame is always drawn
        ASSERT_EQ(klSpriteDrawIfChanged(), 0);

        c.change(s);
        EXPECT_EQ(klSpriteDrawIfChanged(), c.draws ? 1 : 0);
        EXPECT_EQ(klSpriteDrawIfChanged(), c.drawsEveryTime ? 1 : 0);

        // What lies in the back surface is what drawing the whole list afresh gives.
        const platform::Surface& back = *klDrawBackSurface();
        std::vector<uint32_t> drawn(400 * 300);
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                drawn[size_t(y) * 400 + size_t(x)] = back.pixel(x, y);
        klDrawClear();
        klSpriteDrawAll();
        EXPECT_EQ(mediatest::compareSurface(back, [&](int x, int y) { return drawn[size_t(y) * 400 + size_t(x)]; },
                                            std::string("unchanged_frame_") + c.name),
                  "");
    }
}

TEST(UnchangedFrame, AChangeDrawsOnlyWhereThePictureCanDiffer)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    Scene s = build(dir);
    ASSERT_EQ(klSpriteDrawIfChanged(), 1);
    platform::Surface& back = *klDrawBackSurface();
    // Marks far from the node that moves, and inside its old and new places.
    const uint32_t mark = 0x00123456;
    back.setPixel(390, 290, mark);
    back.setPixel(35, 45, mark);
    back.setPixel(65, 55, mark);
    klDrawPresent();
    s.plain->x += 4;
    ASSERT_EQ(klSpriteDrawIfChanged(), 1);
    EXPECT_EQ(back.pixel(390, 290), mark); // not drawn again
    EXPECT_NE(back.pixel(35, 45), mark);   // its old place
    EXPECT_NE(back.pixel(65, 55), mark);   // its new place
    // The present hands the window only that: the node's old and new places, merged.
    klDrawPresent();
    EXPECT_EQ(env.host.window.lastChanged, (std::vector<platform::Rect>{{30, 40, 74, 60}}));
}

} // namespace
