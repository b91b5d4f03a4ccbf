// Composed frames from the real sheets: the title, the upright rider on the standing bull
// with the rope, and the full rear. Each frame the game draws is compared with a picture
// composed here from the sheets' own pixels (index 0 transparent, opaque black shown as 1, 1,
// 1) and a scene written out as literal values: which rectangle of which sheet lies where,
// bottom first, as the designed rectangles and placement rules put them for that moment of the
// ride. A mismatch writes both pictures as PNGs.
#include "frame_step/frame_step.h"
#include "framework/mg_context.h"
#include "game/ride_harness.h"
#include "game/rodeo_state.h"
#include "platform/geometry.h"
#include "platform/window_message.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using gametest::FindTask;
using gametest::RideHarness;

constexpr int kW = 400;
constexpr int kH = 300;

// An 8-bit sheet as indices and its colour table, read here without the game's loader.
struct Sheet {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> index;
    uint32_t palette[256] = {};
};

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | b[at + i];
    return v;
}

bool ReadSheet(const std::string& path, Sheet& sheet)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(file)),
                                 std::istreambuf_iterator<char>());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le(b, 28, 2) != 8 || le(b, 30, 4) != 0)
        return false;
    const uint32_t offBits = le(b, 10, 4);
    const uint32_t infoSize = le(b, 14, 4);
    sheet.width = static_cast<int32_t>(le(b, 18, 4));
    const int32_t h = static_cast<int32_t>(le(b, 22, 4));
    sheet.height = std::abs(h);
    uint32_t colours = le(b, 46, 4);
    if (colours == 0 || colours > 256)
        colours = 256;
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = 14 + infoSize + 4 * i;
        sheet.palette[i] = uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at];
    }
    const size_t stride = (static_cast<size_t>(sheet.width) + 3) & ~size_t(3);
    if (b.size() < offBits + stride * sheet.height)
        return false;
    sheet.index.resize(static_cast<size_t>(sheet.width) * sheet.height);
    for (int y = 0; y < sheet.height; ++y) {
        const int row = h > 0 ? sheet.height - 1 - y : y;
        std::memcpy(&sheet.index[static_cast<size_t>(y) * sheet.width],
                    &b[offBits + stride * row], sheet.width);
    }
    return true;
}

// A rectangle of a sheet copied to (x, y).
struct Layer {
    const char* sheet;
    platform::Rect source;
    int x, y;
};

// What the picture holds, bottom first: the layers under the rope, the thirty rope dots
// (the 3 x 3 dot of the bull's sheet at each point), and the layers above it.
struct Scene {
    std::vector<Layer> belowRope;
    std::vector<platform::Point> rope;
    std::vector<Layer> aboveRope;
};

constexpr platform::Rect kRopeDot = {94, 1302, 97, 1305};

// The title after three ticks: the strip at its start, the bull's first trotting frame, the
// rider where the set-up puts him, the clock at 000.000, the title picture over all of it and
// the game's pointer at the mouse.
const Scene kTitleScene = {
    {
        {"bg.bmp", {0, 700, 400, 1050}, -399, -50}, // the strip: panels 2, 0, 1
        {"bg.bmp", {0, 0, 400, 350}, 1, -50},
        {"bg.bmp", {0, 350, 400, 700}, 401, -50},
        {"cow.bmp", {0, 0, 216, 195}, 105, 100},    // trotting frame 0
        {"miron.bmp", {0, 0, 71, 120}, 175, 80},    // the rider as set up
        {"parts.bmp", {152, 483, 268, 499}, 276, 279}, // location caption
        {"parts.bmp", {0, 301, 33, 338}, 76, 1},    // 000
        {"parts.bmp", {0, 301, 33, 338}, 110, 1},
        {"parts.bmp", {0, 301, 33, 338}, 144, 1},
        {"parts.bmp", {270, 339, 278, 368}, 178, 8}, // the point
        {"parts.bmp", {0, 339, 26, 368}, 186, 8},   // 000
        {"parts.bmp", {0, 339, 26, 368}, 213, 8},
        {"parts.bmp", {0, 339, 26, 368}, 240, 8},
        {"parts.bmp", {278, 339, 334, 368}, 267, 8}, // seconds label
        {"parts.bmp", {0, 0, 400, 300}, 0, 0},      // the title picture
        {"parts.bmp", {0, 483, 16, 499}, 200, 150}, // the game's pointer
    },
    {},
    {},
};

// Two ticks into the ride: the bull trots (frame 1), the rider sits upright (idle frame 0)
// with his feet on its back, the rope runs from the harness up to his hand, GO! is shown and
// the clock says 000.016.
const Scene kUprightScene = {
    {
        {"bg.bmp", {0, 700, 400, 1050}, -340, -50},
        {"bg.bmp", {0, 0, 400, 350}, 60, -50},
        {"bg.bmp", {0, 350, 400, 700}, 460, -50},
        {"cow.bmp", {0, 196, 216, 391}, 105, 100}, // trotting frame 1
    },
    {
        {182, 194}, {182, 192}, {182, 191}, {183, 190}, {183, 189}, {183, 187},
        {184, 186}, {184, 185}, {184, 184}, {185, 182}, {185, 181}, {185, 180},
        {186, 178}, {186, 177}, {186, 175}, {187, 174}, {187, 173}, {187, 171},
        {188, 170}, {188, 168}, {188, 167}, {189, 165}, {189, 163}, {189, 162},
        {190, 160}, {190, 159}, {190, 157}, {191, 155}, {191, 154}, {191, 152},
    },
    {
        {"miron.bmp", {0, 0, 71, 120}, 190, 76},    // upright, idle frame 0
        {"parts.bmp", {0, 426, 364, 482}, 22, 122}, // GO! at full size
        {"parts.bmp", {152, 483, 268, 499}, 276, 279},
        {"parts.bmp", {0, 301, 33, 338}, 76, 1},    // 000
        {"parts.bmp", {0, 301, 33, 338}, 110, 1},
        {"parts.bmp", {0, 301, 33, 338}, 144, 1},
        {"parts.bmp", {270, 339, 278, 368}, 178, 8},
        {"parts.bmp", {0, 339, 26, 368}, 186, 8},   // 016
        {"parts.bmp", {27, 339, 53, 368}, 213, 8},
        {"parts.bmp", {162, 339, 188, 368}, 240, 8},
        {"parts.bmp", {278, 339, 334, 368}, 267, 8},
    },
};

// The fast bull at its full rear (pitch 3.75, body frame 5): the strip shaken down, the
// rider leaning one to the right (pose row 2) lifted with the bull's back, the rope from the
// reared harness, the rear's dust cloud, GO! still shown and the clock at 000.400.
const Scene kRearScene = {
    {
        {"bg.bmp", {0, 350, 400, 700}, -204, -34},  // panels 1, 2, 0, shaken 16 down
        {"bg.bmp", {0, 700, 400, 1050}, 196, -34},
        {"bg.bmp", {0, 0, 400, 350}, 596, -34},
        {"cow.bmp", {0, 980, 216, 1175}, 105, 100}, // full rear
    },
    {
        {195, 168}, {195, 166}, {195, 164}, {195, 163}, {195, 161}, {196, 159},
        {196, 158}, {196, 156}, {196, 154}, {197, 153}, {197, 151}, {197, 149},
        {197, 147}, {198, 146}, {198, 144}, {198, 142}, {198, 140}, {198, 138},
        {199, 136}, {199, 135}, {199, 133}, {199, 131}, {200, 129}, {200, 127},
        {200, 125}, {200, 123}, {201, 121}, {201, 119}, {201, 117}, {201, 115},
    },
    {
        {"miron.bmp", {144, 0, 226, 118}, 198, 60}, // leaning right 1, 8 right and 19 up
        {"parts.bmp", {77, 500, 153, 563}, 140, 228}, // dust, frame 1
        {"parts.bmp", {0, 426, 364, 482}, 22, 122},
        {"parts.bmp", {152, 483, 268, 499}, 276, 279},
        {"parts.bmp", {0, 301, 33, 338}, 76, 1},    // 000
        {"parts.bmp", {0, 301, 33, 338}, 110, 1},
        {"parts.bmp", {0, 301, 33, 338}, 144, 1},
        {"parts.bmp", {270, 339, 278, 368}, 178, 8},
        {"parts.bmp", {108, 339, 134, 368}, 186, 8}, // 400
        {"parts.bmp", {0, 339, 26, 368}, 213, 8},
        {"parts.bmp", {0, 339, 26, 368}, 240, 8},
        {"parts.bmp", {278, 339, 334, 368}, 267, 8},
    },
};

// Keyed plain copies of one sheet's rectangle, clipped to the picture.
void Draw(const Sheet& sheet, const platform::Rect& source, int x0, int y0,
          std::vector<uint32_t>& out)
{
    for (int sy = source.top; sy < source.bottom; ++sy) {
        const int y = y0 + sy - source.top;
        if (y < 0 || y >= kH)
            continue;
        for (int sx = source.left; sx < source.right; ++sx) {
            const int x = x0 + sx - source.left;
            if (x < 0 || x >= kW)
                continue;
            const uint8_t i = sheet.index[static_cast<size_t>(sy) * sheet.width + sx];
            // Opaque black is shown a step above black: black itself is the key.
            if (i != 0)
                out[y * kW + x] = sheet.palette[i] != 0 ? sheet.palette[i] : 0x010101;
        }
    }
}

void WritePng(const std::vector<uint32_t>& pixels, const std::string& path)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            image.setPixel(x, y, 0xFF000000u | pixels[y * kW + x]);
    image.save(QString::fromStdString(path));
}

std::string OutputDir()
{
    const char* dir = std::getenv("MG_TEST_OUTPUT");
    const std::string out = dir ? dir : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(out);
    return out;
}

// The committed sheets; MG_ASSET_DIR in the environment points at others (new art).
std::string AssetDir()
{
    const char* dir = std::getenv("MG_ASSET_DIR");
    return dir ? dir : MG_ASSET_DIR;
}

class GoldenFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"bg.bmp", "miron.bmp", "cow.bmp", "parts.bmp"})
            ASSERT_TRUE(ReadSheet(AssetDir() + "/" + name, sheets[name]))
                << "cannot read the sheet " << name << " in " << AssetDir();
        game.window().depth = 32;
    }

    // The picture a scene gives.
    std::vector<uint32_t> Compose(const Scene& scene) const
    {
        std::vector<uint32_t> out(kW * kH, 0);
        for (const Layer& l : scene.belowRope)
            Draw(sheets.at(l.sheet), l.source, l.x, l.y, out);
        for (const platform::Point& dot : scene.rope)
            Draw(sheets.at("cow.bmp"), kRopeDot, dot.x, dot.y, out);
        for (const Layer& l : scene.aboveRope)
            Draw(sheets.at(l.sheet), l.source, l.x, l.y, out);
        return out;
    }

    // Compares the last presented picture with the expected scene.
    void ExpectFrame(const char* name, const Scene& scene)
    {
        const std::vector<uint32_t> expected = Compose(scene);
        const std::vector<uint32_t>& actual = game.window().lastPicture;
        ASSERT_EQ(actual.size(), expected.size());
        int differ = 0;
        for (size_t i = 0; i < actual.size(); ++i)
            if ((actual[i] & 0xFFFFFF) != expected[i])
                ++differ;
        std::vector<uint32_t> rgb(actual.size());
        for (size_t i = 0; i < actual.size(); ++i)
            rgb[i] = actual[i] & 0xFFFFFF;
        if (differ != 0 || std::getenv("MG_DUMP_FRAMES")) {
            const std::string base = OutputDir() + "/golden-" + name;
            WritePng(rgb, base + "-actual.png");
            WritePng(expected, base + "-expected.png");
            EXPECT_EQ(differ, 0) << differ << " pixels differ; pictures written to " << base
                                 << "-actual.png and " << base << "-expected.png";
        }
    }

    std::map<std::string, Sheet> sheets;
    RideHarness game{AssetDir()};
};

TEST_F(GoldenFrames, Title)
{
    game.cursor.setPosition({100 + 200, 50 + 150}); // over the picture: the game's pointer
    platform::MessageRecord move;
    move.message = platform::WindowMessage::MouseMove;
    move.x = 200;
    move.y = 150;
    mgGameOnMessage(&move);
    game.ticks(3);
    ASSERT_EQ(game.mainState(), MainState::Title);
    ExpectFrame("title", kTitleScene);
}

TEST_F(GoldenFrames, UprightRiderOnTheStandingBullWithTheRope)
{
    game.tick();
    game.startRun();
    ASSERT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ride; }));
    game.ticks(2); // GO! still shown, the bull trots, no buck yet
    ASSERT_EQ(g_rodeo.pitch, 0.0f);
    ASSERT_EQ(g_rodeo.tilt, 0);
    ExpectFrame("upright", kUprightScene);
}

TEST_F(GoldenFrames, FullRear)
{
    game.tick();
    game.keys.press(platform::Key::R); // a fast bull reaches the full 3.75
    game.startRun();
    game.tick();
    game.keys.release(platform::Key::R);
    ASSERT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ride; }));
    bool rear = false;
    for (int i = 0; i < 400 && !rear; ++i) {
        g_rodeo.tilt = 0; // keep the rider upright and on
        game.tick();
        rear = g_rodeo.pitch == 3.75f;
    }
    ASSERT_TRUE(rear);
    ExpectFrame("rear", kRearScene);
}

} // namespace
