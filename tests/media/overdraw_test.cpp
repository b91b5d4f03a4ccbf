// The opaque background under an opaque sprite is not written twice: a frame drawn by the list
// must be, pixel for pixel, the one its nodes drawn one by one in list order give, whatever
// lies between them, wherever the picture cuts them, and whatever draws nothing. The back
// surface starts each frame filled with a colour no sheet has, so a pixel left unwritten shows.
#include "media/media_env.h"
#include "media/media_fixtures.h"

#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/sprite.h"
#include "platform/image_decoder.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using mediatest::MediaEnv;

constexpr int kSpriteW = 120, kSpriteH = 60;

// An opaque 400 x 300 background of stripes (no index 0, no black).
std::vector<uint8_t> background()
{
    std::vector<uint8_t> px(400 * 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            px[size_t(y) * 400 + size_t(x)] = uint8_t(10 + (x * 3 + y) % 230);
    return px;
}

// A keyed sprite: a wide opaque run and a narrow one on its upper rows, two wide runs below.
std::vector<uint8_t> sprite()
{
    std::vector<uint8_t> px(size_t(kSpriteW) * kSpriteH, 0);
    for (int y = 0; y < kSpriteH; ++y)
        for (int x = 0; x < kSpriteW; ++x) {
            const bool opaque = y < 40 ? (x >= 10 && x < 100) || (x >= 105 && x < 110)
                                       : x < 50 || x >= 60;
            px[size_t(y) * kSpriteW + size_t(x)] = opaque ? uint8_t(200 + (x + y) % 40) : 0;
        }
    return px;
}

// An 8 x 8 keyed dot with a transparent middle.
std::vector<uint8_t> dot()
{
    std::vector<uint8_t> px(64, 77);
    for (int y = 2; y < 6; ++y)
        for (int x = 2; x < 6; ++x)
            px[size_t(y) * 8 + size_t(x)] = 0;
    return px;
}

struct Sheets {
    int bg, sprite, dot, black;
};

struct Node {
    int sheet; // 0 background, 1 sprite, 2 dot, 3 black
    platform::Rect source;
    int x, y;
    int stretchW = 0; // > 0: stretched to stretchW x stretchW
    int into = -1;    // >= 0: draws into that sheet
};

int objectOf(const Sheets& s, int sheet)
{
    const int objects[] = {s.bg, s.sprite, s.dot, s.black};
    return objects[sheet];
}

constexpr uint32_t kUnwritten = 0x5A5A5A;

void fillUnwritten()
{
    platform::Surface* back = klDrawBackSurface();
    const uint32_t bits = (1u << std::min(back->format().bitsPerPixel, 31)) - 1;
    back->fill({0, 0, back->width(), back->height()}, kUnwritten & bits);
}

// The sprite's sheet as loaded: a case drawing into it changes it.
void reloadSprite(const Sheets& s) { klDrawRestoreObject(s.sprite); }

// The nodes drawn one by one through the plain and stretch modes, into the back surface.
std::vector<uint32_t> drawnOneByOne(const Sheets& s, const std::vector<Node>& nodes)
{
    reloadSprite(s);
    fillUnwritten();
    for (const Node& n : nodes) {
        const int target = n.into >= 0 ? objectOf(s, n.into) : 0;
        const platform::Rect& r = n.source;
        if (n.stretchW > 0)
            klDrawStretchObject(target, n.x, n.y, objectOf(s, n.sheet), r.left, r.top, r.right,
                                r.bottom, n.stretchW, n.stretchW);
        else
            klDrawObject(target, n.x, n.y, objectOf(s, n.sheet), r.left, r.top, r.right, r.bottom);
    }
    const platform::Surface* back = klDrawBackSurface();
    std::vector<uint32_t> px;
    for (int y = 0; y < back->height(); ++y)
        for (int x = 0; x < back->width(); ++x)
            px.push_back(back->pixel(x, y));
    return px;
}

std::vector<SpriteNode*> addToList(const Sheets& s, const std::vector<Node>& nodes)
{
    std::vector<SpriteNode*> list;
    uint32_t priority = 1;
    for (const Node& n : nodes) {
        SpriteNode* node =
            klSpriteAddPlain(priority++, objectOf(s, n.sheet), n.source, n.x, n.y, true);
        if (n.stretchW > 0) {
            node->stretch = 1;
            node->right = n.x + n.stretchW;
            node->bottom = n.y + n.stretchW;
        }
        node->target = n.into >= 0 ? objectOf(s, n.into) : 0;
        list.push_back(node);
    }
    return list;
}

std::string sameAs(const std::vector<uint32_t>& expected, const std::string& name)
{
    return mediatest::compareSurface(*klDrawBackSurface(), [&](int x, int y) {
        return expected[size_t(y) * 400 + size_t(x)];
    }, name);
}

struct Case {
    const char* name;
    std::vector<Node> nodes;
};

const platform::Rect kWhole{0, 0, 400, 300};
const platform::Rect kSprite{0, 0, kSpriteW, kSpriteH};
const platform::Rect kDot{0, 0, 8, 8};

const Case kCases[] = {
    {"a sprite over the background", {{0, kWhole, 0, 0}, {1, kSprite, 100, 80}}},
    {"a keyed dot between the background and the sprite",
     {{0, kWhole, 0, 0}, {2, kDot, 130, 90}, {1, kSprite, 100, 80}}},
    {"sprites cut by the picture's edges",
     {{0, kWhole, 0, 0}, {1, kSprite, -30, 270}, {1, kSprite, 330, -20}}},
    {"two panels with the sprite across their seam",
     {{0, kWhole, -150, 0}, {0, kWhole, 250, 0}, {1, kSprite, 200, 100}}},
    {"a panel right of the picture, one on it, the sprite on both",
     {{0, kWhole, 400, 0}, {0, kWhole, 0, -10}, {1, kSprite, 10, 10}}},
    {"a sprite whose source leaves its sheet draws nothing",
     {{0, kWhole, 0, 0}, {1, {0, 0, kSpriteW, kSpriteH + 1}, 100, 80}}},
    {"a sheet drawn into before its sprite",
     {{0, kWhole, 0, 0}, {2, kDot, 15, 5, 0, 1}, {1, kSprite, 100, 80}}},
    // Its black is opaque (the fallback reader keys magenta), the sprite's key is black: drawn
    // into the sprite's sheet, it opens a hole in the sprite's widest run.
    {"a hole opened in the sprite's sheet before it draws",
     {{0, kWhole, 0, 0}, {3, {0, 0, 4, 4}, 40, 10, 0, 1}, {1, kSprite, 100, 80}}},
    {"a stretched sprite over the background", {{0, kWhole, 0, 0}, {1, kSprite, 50, 50, 150}}},
    {"a panel above the sprite",
     {{1, kSprite, 100, 80}, {0, kWhole, 0, 150}, {1, kSprite, 60, 200}}},
};

class Overdraw : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        env = std::make_unique<MediaEnv>(GetParam());
        env->initDisplay();
        const auto colours = mediatest::sheetColours();
        const auto load = [&](const char* name, int w, int h, const std::vector<uint8_t>& px) {
            return klLoadObject(dir.write(name, mediatest::makeBmp8(w, h, px, colours)).c_str());
        };
        sheets.bg = load("bg.bmp", 400, 300, background());
        sheets.sprite = load("sprite.bmp", kSpriteW, kSpriteH, sprite());
        sheets.dot = load("dot.bmp", 8, 8, dot());
        ASSERT_GT(sheets.bg, 0);
        ASSERT_GT(sheets.sprite, 0);
        ASSERT_GT(sheets.dot, 0);
        platform::setImageDecoder([](const std::string&, platform::DecodedImage* out) {
            *out = {4, 4, std::vector<uint32_t>(16, 0xFF000000)};
            return true;
        });
        sheets.black = klLoadObject("black");
        platform::setImageDecoder({});
        ASSERT_GT(sheets.black, 0);
    }

    mediatest::TempDir dir;
    std::unique_ptr<MediaEnv> env;
    Sheets sheets{};
};

TEST_P(Overdraw, TheListDrawsWhatItsNodesDrawOneByOne)
{
    for (const Case& c : kCases) {
        const std::vector<uint32_t> expected = drawnOneByOne(sheets, c.nodes);
        klSpriteInit();
        addToList(sheets, c.nodes);
        reloadSprite(sheets);
        fillUnwritten();
        klSpriteDrawAll();
        EXPECT_EQ(sameAs(expected, "overdraw"), "") << c.name << " at " << GetParam() << " bits";
    }
}

TEST_P(Overdraw, AMovedSpriteRedrawsItsPartsAsAWholeFrameWould)
{
    const std::vector<Node> before = {{0, kWhole, 0, 0}, {2, kDot, 130, 90}, {1, kSprite, 100, 80}};
    std::vector<Node> after = before;
    after[2].x += 7;
    after[2].y += 3;
    const std::vector<uint32_t> expected = drawnOneByOne(sheets, after);
    klSpriteInit();
    const std::vector<SpriteNode*> list = addToList(sheets, before);
    fillUnwritten();
    klSpriteDrawAll();
    list[2]->x += 7;
    list[2]->y += 3;
    ASSERT_EQ(klSpriteDrawIfChanged(), 1);
    EXPECT_EQ(sameAs(expected, "overdraw_moved"), "") << GetParam() << " bits";
}

INSTANTIATE_TEST_SUITE_P(AllDepths, Overdraw, testing::Values(8, 16, 24, 32));

} // namespace
