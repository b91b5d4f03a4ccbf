// Composed frames from the real sheets: the title, the upright rider on the standing bull
// with the rope, and the full rear. Each frame the game draws is compared with a picture
// composed here, independently, from the designed rectangles and placement rules and the
// sheets' own pixels (index 0 transparent, opaque black shown as 1, 1, 1). A mismatch writes both pictures as PNGs.
#include "frame_step/frame_step.h"
#include "framework/mg_context.h"
#include "game/dust_task.h"
#include "game/ride_harness.h"
#include "game/rider_pose.h"
#include "game/rodeo_state.h"
#include "media/sprite.h"
#include "platform/window_message.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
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

struct Layer {
    const Sheet* sheet;
    platform::Rect source;
    int x, y;
};

// Keyed plain copies, clipped to the picture, bottom layer first.
std::vector<uint32_t> Compose(const std::vector<Layer>& layers)
{
    std::vector<uint32_t> out(kW * kH, 0);
    for (const Layer& l : layers) {
        for (int sy = l.source.top; sy < l.source.bottom; ++sy) {
            const int y = l.y + sy - l.source.top;
            if (y < 0 || y >= kH)
                continue;
            for (int sx = l.source.left; sx < l.source.right; ++sx) {
                const int x = l.x + sx - l.source.left;
                if (x < 0 || x >= kW)
                    continue;
                const uint8_t i = l.sheet->index[static_cast<size_t>(sy) * l.sheet->width + sx];
                // Opaque black is shown a step above black: black itself is the key.
                if (i != 0)
                    out[y * kW + x] = l.sheet->palette[i] != 0 ? l.sheet->palette[i] : 0x010101;
            }
        }
    }
    return out;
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

    // The scene as designed for the game's state after the last tick; `shownMs` is the
    // ride time the digits were drawn with (the clock's value one tick before).
    std::vector<Layer> ExpectedScene(uint32_t shownMs) const
    {
        const Sheet* bg = &sheets.at("bg.bmp");
        const Sheet* rider = &sheets.at("miron.bmp");
        const Sheet* cow = &sheets.at("cow.bmp");
        const Sheet* parts = &sheets.at("parts.bmp");
        std::vector<Layer> layers;

        const int x0 = static_cast<int>(-g_rodeo.scroll) % 400;
        const int first = static_cast<int>(g_rodeo.scroll * 0.0025f);
        const int panelY = static_cast<int>(std::clamp(g_rodeo.bounce, 0.0f, 50.0f) - 50.0f);
        for (int i = 0; i < 3; ++i) {
            const int p = (first + i) % 3;
            layers.push_back({bg, {0, 350 * p, 400, 350 * p + 350}, x0 + 400 * i, panelY});
        }

        int frame = game.bullWork().frame;
        if (g_rodeo.pitch > 0)
            frame = static_cast<int>(g_rodeo.pitch) + 2;
        else if (g_rodeo.pitch < 0)
            frame = static_cast<int>(-g_rodeo.pitch) + 6;
        layers.push_back({cow, {0, 196 * frame, 216, 196 * frame + 195}, 105, 100});

        const bool riding = game.mainState() == MainState::Ready ||
                            game.mainState() == MainState::Ride;
        const int row = RiderPoseRow(g_rodeo.tilt);
        const RiderFrame& pose = RiderFrames[row];
        const double riderX = (103 - pose.width) / 2 - pose.footX + pose.x + 205 +
                              g_rodeo.pitch * 2.3;
        const double riderY = (120 - pose.height) / 2 - pose.footY + pose.y + 195 -
                              std::abs(g_rodeo.pitch) * 5.0;
        if (riding) {
            const int k = std::clamp(static_cast<int>(4 - g_rodeo.pitch), 0, 8);
            const int bx = 105 + BullHarness[k].x;
            const int by = 100 + BullHarness[k].y;
            const int dx = static_cast<int>(RiderHands[row].x + riderX - pose.x) - bx;
            const int dy = static_cast<int>(RiderHands[row].y + riderY - pose.y) - by;
            for (int j = 0; j < 30; ++j) {
                const double angle = std::floor(j * M_PI / 30 * 100) * 0.01;
                layers.push_back({cow, {94, 1302, 97, 1305},
                                  static_cast<int>(dx * j / 30.0 + bx),
                                  static_cast<int>(2 * std::sin(angle) + dy * j / 30.0 + by)});
            }
        }

        const int idle = game.mainWork().animFrame;
        const platform::Rect poseSource =
            g_rodeo.tilt == 0 ? platform::Rect{72 * idle, 0, 72 * idle + 71, 120}
                              : platform::Rect{pose.x, pose.y, pose.x + pose.width,
                                               pose.y + pose.height};
        if (riding)
            layers.push_back({rider, poseSource, static_cast<int>(riderX),
                              static_cast<int>(riderY)});
        else
            layers.push_back({rider, {0, 0, 71, 120}, 175, 80}); // where the set-up put it

        // Dust clouds: frame and place as their tasks last drew them.
        for (MgTask* t = g_mg.head.next; t != &g_mg.tail; t = t->next) {
            if (t->table[0] != DustTask || t->state != 0)
                continue;
            const DustWork& d = *static_cast<DustWork*>(t->work);
            const int k = static_cast<int>(d.phase);
            layers.push_back({parts, {77 * k, 500, 77 * k + 76, 563}, d.sprite->x, d.sprite->y});
        }

        if (g_rodeo.captionSprite->visible) { // full size: a 1:1 copy
            const bool go = game.mainState() != MainState::Ready;
            layers.push_back({parts, {0, go ? 426 : 369, 364, go ? 482 : 425}, 22, 122});
        }

        char text[16];
        std::snprintf(text, sizeof text, "%07.3f", shownMs * 0.001);
        layers.push_back({parts, {152, 483, 268, 499}, 276, 279});
        for (int i = 0; i < 3; ++i) {
            const int d = text[i] - '0';
            layers.push_back({parts, {34 * d, 301, 34 * d + 33, 338}, 76 + 34 * i, 1});
        }
        layers.push_back({parts, {270, 339, 278, 368}, 178, 8});
        for (int i = 0; i < 3; ++i) {
            const int d = text[4 + i] - '0';
            layers.push_back({parts, {27 * d, 339, 27 * d + 26, 368}, 186 + 27 * i, 8});
        }
        layers.push_back({parts, {278, 339, 334, 368}, 267, 8});

        if (g_rodeo.titleSprite->visible)
            layers.push_back({parts, {0, 0, 400, 300}, 0, 0});
        if (!g_mg.cursorShown)
            layers.push_back({parts, {0, 483, 16, 499}, g_mg.mouseX, g_mg.mouseY});
        return layers;
    }

    // Compares the last presented picture with the expected scene.
    void ExpectFrame(const char* name, uint32_t shownMs)
    {
        const std::vector<uint32_t> expected = Compose(ExpectedScene(shownMs));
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
    ExpectFrame("title", 0);
}

TEST_F(GoldenFrames, UprightRiderOnTheStandingBullWithTheRope)
{
    game.tick();
    game.startRun();
    ASSERT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ride; }));
    game.ticks(2); // GO! still shown, the bull trots, no buck yet
    ASSERT_EQ(g_rodeo.pitch, 0.0f);
    ASSERT_EQ(g_rodeo.tilt, 0);
    ExpectFrame("upright", 16);
}

TEST_F(GoldenFrames, FullRear)
{
    game.tick();
    game.keys.press(platform::Key::R); // a fast bull reaches the full 3.75
    game.startRun();
    game.tick();
    game.keys.release(platform::Key::R);
    ASSERT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ride; }));
    uint32_t shown = 0;
    bool rear = false;
    for (int i = 0; i < 400 && !rear; ++i) {
        g_rodeo.tilt = 0; // keep the rider upright and on
        shown = g_rodeo.elapsedMs;
        game.tick();
        rear = g_rodeo.pitch == 3.75f;
    }
    ASSERT_TRUE(rear);
    ExpectFrame("rear", shown);
}

} // namespace
