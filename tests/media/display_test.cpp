// The display: its build with each of the seven failure messages, present into the picture
// window, the lost-display skip, the clear and the flip to the desktop.
#include "media/media_env.h"
#include "media/draw_init.h"
#include "media/media_fixtures.h"

#include "framework/mg_services.h"
#include "media/bitmap_object.h"
#include "media/display.h"
#include "media/sprite.h"
#include "platform/clock.h"
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <vector>

#include <string>

namespace {

using mediatest::MediaEnv;

enum class Step {
    None,
    Create,
    CooperativeLevel,
    FrontSurface,
    Clipper,
    ClipperWindow,
    AttachClipper,
    BackSurface,
};

// The software device with one step made to fail, recording what it was asked.
class FailingDevice : public platform::SoftwareDisplayDevice {
public:
    explicit FailingDevice(Step fail) : m_fail(fail) {}
    bool setCooperativeLevel(platform::PictureWindow* w) override
    {
        return m_fail != Step::CooperativeLevel && SoftwareDisplayDevice::setCooperativeLevel(w);
    }
    bool createFrontSurface() override
    {
        return m_fail != Step::FrontSurface && SoftwareDisplayDevice::createFrontSurface();
    }
    bool createClipper() override
    {
        return m_fail != Step::Clipper && SoftwareDisplayDevice::createClipper();
    }
    bool setClipperWindow(platform::PictureWindow* w) override
    {
        return m_fail != Step::ClipperWindow && SoftwareDisplayDevice::setClipperWindow(w);
    }
    bool attachClipper() override
    {
        return m_fail != Step::AttachClipper && SoftwareDisplayDevice::attachClipper();
    }
    std::unique_ptr<platform::Surface> createSurface(int w, int h) override
    {
        if (m_fail == Step::BackSurface)
            return nullptr;
        return SoftwareDisplayDevice::createSurface(w, h);
    }
    bool present(const platform::Surface& back, const platform::Rect& dest,
                 std::span<const platform::Rect> changed) override
    {
        *lastDest = dest;
        return SoftwareDisplayDevice::present(back, dest, changed);
    }
    void flipToGdi() override { ++*flips; }

    platform::Rect* lastDest = nullptr;
    int* flips = nullptr;

private:
    Step m_fail;
};

struct Recorded {
    platform::Rect dest;
    int flips = 0;
};

void installDevice(Step fail, Recorded* rec)
{
    platform::setDisplayDeviceFactory([fail, rec]() -> std::unique_ptr<platform::DisplayDevice> {
        if (fail == Step::Create)
            return nullptr;
        auto d = std::make_unique<FailingDevice>(fail);
        d->lastDest = &rec->dest;
        d->flips = &rec->flips;
        return d;
    });
}

struct FailureCase {
    Step step;
    const char* message;
};

class DisplayInitFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DisplayInitFailure, ReportsTheStepAndReturnsZero)
{
    MediaEnv env;
    Recorded rec;
    installDevice(GetParam().step, &rec);
    EXPECT_EQ(klDrawInit(400, 300, 8), 0);
    ASSERT_EQ(env.boxes.boxes.size(), 1u);
    EXPECT_EQ(env.boxes.boxes[0].text, std::string("klDrawInit : ") + GetParam().message);
    EXPECT_EQ(env.boxes.boxes[0].caption, "Error");
    EXPECT_TRUE(env.boxes.boxes[0].systemModal);
    EXPECT_EQ(env.host.destroyedMainWindow, 1); // the report ends the program
    EXPECT_EQ(klDrawBackSurface(), nullptr);
    EXPECT_EQ(klDrawRelease(), 1); // what was built is given back without trouble
}

INSTANTIATE_TEST_SUITE_P(
    SevenMessages, DisplayInitFailure,
    ::testing::Values(FailureCase{Step::Create, "can't use DirectDraw"},
                      FailureCase{Step::CooperativeLevel, "can't set cooperative level"},
                      FailureCase{Step::FrontSurface, "can't create front surface"},
                      FailureCase{Step::Clipper, "create clipping failed"},
                      FailureCase{Step::ClipperWindow, "get clip location failed"},
                      FailureCase{Step::AttachClipper, "set clipping failed"},
                      FailureCase{Step::BackSurface, "can't create back surface"}));

TEST(DisplayInit, NoPictureWindowFailsAtTheCooperativeLevel)
{
    MediaEnv env;
    g_mg.hWnd = nullptr;
    EXPECT_EQ(klDrawInit(400, 300, 8), 0);
    ASSERT_EQ(env.boxes.boxes.size(), 1u);
    EXPECT_EQ(env.boxes.boxes[0].text, "klDrawInit : can't set cooperative level");
}

TEST(DisplayInit, FrontSurfaceFailingInARebuildIsSilent)
{
    MediaEnv env;
    env.initDisplay();
    Recorded rec;
    installDevice(Step::FrontSurface, &rec);
    klDrawRelease();
    EXPECT_EQ(klDrawInit(400, 300, 8), 0);
    EXPECT_TRUE(env.boxes.boxes.empty());
    EXPECT_EQ(klDrawBackSurface(), nullptr);
    EXPECT_EQ(klDrawPresent(), 0);
    klSpriteInit();
    klDrawObject(0, 0, 0, 1, 0, 0, 10, 10); // no back surface: nothing, no crash
}

TEST(DisplayInit, RecordsTheScreenDepthAndClears)
{
    for (int depth : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << depth << " bits");
        MediaEnv env(depth);
        env.initDisplay();
        EXPECT_EQ(g_mg.displayBits, depth);
        const platform::Surface* back = klDrawBackSurface();
        EXPECT_EQ(back->width(), 400);
        EXPECT_EQ(back->height(), 300);
        EXPECT_EQ(back->format().bitsPerPixel, depth);
        EXPECT_EQ(back->pixel(0, 0), 0u);
        EXPECT_EQ(back->pixel(399, 299), 0u);
    }
}

TEST(DisplayPresent, ShowsTheBackSurfaceAtTheWindowsOrigin)
{
    MediaEnv env(16);
    Recorded rec;
    installDevice(Step::None, &rec);
    env.initDisplay();
    platform::Surface* back = klDrawBackSurface();
    back->setPixel(0, 0, 0xF800);
    back->setPixel(1, 0, 0x07E0);
    back->setPixel(2, 0, 0x001F);
    back->setPixel(3, 0, 0x0841); // the own reader's near-black
    back->setPixel(399, 299, 0xFFFF);
    env.host.window.origin = {120, 80};
    EXPECT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(rec.dest, (platform::Rect{120, 80, 520, 380}));
    ASSERT_EQ(env.host.window.lastWidth, 400);
    ASSERT_EQ(env.host.window.lastHeight, 300);
    const auto& pic = env.host.window.lastPicture;
    EXPECT_EQ(pic[0], 0xFFFF0000u);
    EXPECT_EQ(pic[1], 0xFF00FF00u);
    EXPECT_EQ(pic[2], 0xFF0000FFu);
    EXPECT_EQ(pic[3], 0xFF080808u);
    EXPECT_EQ(pic[4], 0xFF000000u);
    EXPECT_EQ(pic[400 * 300 - 1], 0xFFFFFFFFu);

    // Moving the window between frames: the present follows it.
    env.host.window.origin = {10, 20};
    klDrawPresent();
    EXPECT_EQ(rec.dest, (platform::Rect{10, 20, 410, 320}));
}

TEST(DisplayInit, ComposesInTheWindowsMemoryWhereItOffersTheScreensFormat)
{
    struct Case {
        int screenBits;
        int offeredBits; // 0: the window offers no memory
        bool shared;
    };
    for (const Case c : {Case{32, 32, true}, Case{16, 32, false}, Case{32, 0, false},
                         Case{24, 24, true}}) {
        SCOPED_TRACE(testing::Message() << c.screenBits << " bits, offered " << c.offeredBits);
        MediaEnv env(c.screenBits);
        env.host.window.sharedBits = c.offeredBits;
        env.initDisplay();
        platform::Surface* back = klDrawBackSurface();
        EXPECT_EQ(back->format().bitsPerPixel, c.screenBits);
        const bool inWindowMemory = env.host.window.shared
            && back->pixels() == env.host.window.shared->data();
        EXPECT_EQ(inWindowMemory, c.shared);
        // Whichever memory it lies in, the picture is what is presented.
        back->setPixel(7, 3, platform::rawFromRgb(back->format(), 0, 0xFF, 0xFF));
        EXPECT_EQ(klDrawPresent(), 1);
        EXPECT_EQ(env.host.window.presents, 1);
        EXPECT_EQ(env.host.window.lastPicture[3 * 400 + 7], 0xFF00FFFFu);
    }
}

TEST(DisplayPresent, HandsTheWindowThePartsDrawnSinceTheLastPresent)
{
    using platform::Rect;
    using Parts = std::vector<Rect>;
    const Rect whole{0, 0, 400, 300};
    MediaEnv env(32);
    env.initDisplay();
    const auto& changed = env.host.window.lastChanged;
    klDrawPresent();
    EXPECT_EQ(changed, Parts{whole}); // the first picture
    klDrawPresent();
    EXPECT_EQ(changed, Parts{whole}); // nothing said: a present of the same picture shows all

    klDrawMarkChanged({10, 10, 20, 20});
    klDrawMarkChanged({300, 200, 310, 260});
    klDrawMarkChanged({15, 15, 30, 25}); // meets the first
    klDrawPresent();
    EXPECT_EQ(changed, (Parts{{300, 200, 310, 260}, {10, 10, 30, 25}}));

    klDrawMarkChanged({0, 0, 5, 5});
    klDrawClear();
    klDrawPresent();
    EXPECT_EQ(changed, Parts{whole});
    klDrawMarkChanged({0, 0, 5, 5});
    klDrawMarkChanged(whole);
    klDrawPresent();
    EXPECT_EQ(changed, Parts{whole});
}

TEST(DisplayPresent, LostDisplaySkipsAndAFailedShowMarksItOnce)
{
    platform::ScopedTestClock clock(5000);
    MediaEnv env(32);
    env.initDisplay();
    env.host.window.canShow = false;
    EXPECT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(g_mg.displayLost, 1);
    EXPECT_EQ(g_mg.displayLostTime, 5000u);
    const int shown = env.host.window.presents;

    clock.advance(1000);
    EXPECT_EQ(klDrawPresent(), 1); // skipped: nothing reaches the window
    EXPECT_EQ(env.host.window.presents, shown);
    mgDisplayLost();
    EXPECT_EQ(g_mg.displayLostTime, 5000u);
    EXPECT_EQ(klDrawRestoreObject(1), 1);
}

TEST(DisplayPresent, LostSurfaceFoundByABlitterMarksTheDisplayLost)
{
    platform::ScopedTestClock clock(7000);
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    ASSERT_EQ(klLoadObject(dir.write("s.bmp", mediatest::makeBmp8(4, 4, std::vector<uint8_t>(16, 20),
                                                                   mediatest::sheetColours()))
                               .c_str()),
              1);
    klObjectSurface(1)->markLost();
    klDrawObject(0, 0, 0, 1, 0, 0, 4, 4);
    EXPECT_EQ(g_mg.displayLost, 1);
    EXPECT_EQ(g_mg.displayLostTime, 7000u);
}

TEST(DisplayFlip, ClearsPresentsTwiceAndShowsTheDesktop)
{
    MediaEnv env(32);
    Recorded rec;
    installDevice(Step::None, &rec);
    env.initDisplay();
    klDrawBackSurface()->fill({0, 0, 400, 300}, 0x00FFFFFF);
    const int before = env.host.window.presents;
    klDrawFlipToGDI();
    EXPECT_EQ(env.host.window.presents, before + 2);
    EXPECT_EQ(env.host.window.lastPicture[200 * 400 + 200], 0xFF000000u);
    EXPECT_EQ(rec.flips, 1);
}

TEST(DisplayInit, SecondInitReleasesAndKeepsObjectNamesAndKeys)
{
    MediaEnv env(32);
    env.initDisplay();
    mediatest::TempDir dir;
    const std::string path = dir.write("s.bmp", mediatest::makeBmp8(4, 4, std::vector<uint8_t>(16, 20),
                                                                    mediatest::sheetColours()));
    ASSERT_EQ(klLoadObject(path.c_str()), 1);
    ASSERT_EQ(klDrawInit(400, 300, 8), 1);
    EXPECT_EQ(klObjectSurface(1), nullptr);
    EXPECT_EQ(klObjectName(1), path);
    EXPECT_EQ(klObjectColorKey(1), 0u);
    EXPECT_EQ(klDrawRestoreObject(1), 1);
    EXPECT_NE(klObjectSurface(1), nullptr);

    // A fresh program's first init empties the table.
    klDrawResetForTesting();
    env.initDisplay();
    EXPECT_STREQ(klObjectName(1), "");
}

} // namespace
