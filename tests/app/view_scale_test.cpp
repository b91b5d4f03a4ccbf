// The picture at whole-number scales: every picture pixel an exact block in the store, presses
// mapped back to picture pixels (beside the picture they are not the game's), the PAUSE mark
// over a paused run's picture and a waiting replay's over a ride's, the sound switch and the
// scale kept in the settings.
#include "app/cmg_view.h"
#include "app/game_settings.h"
#include "app/picture_scale.h"
#include "media/display.h"
#include "platform/clock.h"
#include "platform/profile_store.h"
#include "platform/sound_device.h"
#include "platform/surface.h"

#include "support/frame_access.h"
#include "support/present_support.h"
#include "support/recorders.h"
#include "support/started_frame.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// The picture's pixel (x, y) of the device as the store holds it (offscreen: factor 1).
QRgb devicePixel(const CMgFrame* frame, int x, int y)
{
    QPaintDevice* device = frame->backingStore()->paintDevice();
    const QPoint at = frame->View()->mapTo(frame, QPoint(0, 0)) + QPoint(x, y);
    return static_cast<QImage*>(device)->pixel(at) | 0xFF000000u;
}

// A picture whose neighbouring pixels differ: colour of (x, y) from both; another `frame`
// shifts it, as the next frame of a ride differs from the last.
QRgb patternAt(int x, int y, int frame = 0)
{
    x += frame;
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x + y) & 0xFF);
}

void composePattern(int frame = 0)
{
    platform::Surface* back = klDrawBackSurface();
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < kPictureWidth; ++x) {
            const QRgb c = patternAt(x, y, frame);
            back->fill({x, y, x + 1, y + 1},
                       platform::rawFromRgb(back->format(), qRed(c), qGreen(c), qBlue(c)));
        }
    }
}

class ViewScaleTest : public test::StartedFrameTest {
protected:
    void SetUp() override
    {
        test::StartedFrameTest::SetUp();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    void TearDown() override
    {
        platform::setSoundMuted(false);
        test::StartedFrameTest::TearDown();
    }

    platform::ScopedProfileStore store;
    platform::ScopedTestClock clock{100000};
};

TEST_F(ViewScaleTest, EveryPicturePixelIsAnExactBlockAtEveryScale)
{
    for (int scale : {2, 3}) {
        frame->SetWindowScale(scale);
        ASSERT_EQ(frame->View()->size(), QSize(400 * scale, 300 * scale));
        composePattern();
        ASSERT_EQ(klDrawPresent(), 1);
        // Every device pixel of a sample of blocks, the picture's corners among them.
        for (int py : {0, 1, 150, 299}) {
            for (int px : {0, 1, 2, 200, 398, 399}) {
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        ASSERT_EQ(devicePixel(frame, px * scale + dx, py * scale + dy), patternAt(px, py))
                            << "scale " << scale << ", picture pixel " << px << "," << py;
                    }
                }
            }
        }
    }
}

TEST_F(ViewScaleTest, APaintShowsTheScaledPictureToo)
{
    frame->SetWindowScale(2);
    composePattern();
    frame->View()->repaint();
    EXPECT_EQ(devicePixel(frame, 0, 0), patternAt(0, 0));
    EXPECT_EQ(devicePixel(frame, 799, 599), patternAt(399, 299));
    EXPECT_EQ(devicePixel(frame, 3, 2), patternAt(1, 1));
}

TEST_F(ViewScaleTest, FullScreenCentresTheLargestScaleAndPressesBesideItAreIgnored)
{
    frame->ToggleFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->View()->size() == QSize(3840, 2160); }, 5000));
    // 7 x 400 = 2800 of 3840, 7 x 300 = 2100 of 2160, centred.
    EXPECT_EQ(frame->View()->Scale(), 7);
    EXPECT_EQ(frame->View()->PictureRectOnDevice(), QRect(520, 30, 2800, 2100));
    EXPECT_FALSE(frame->ToolBar().isVisible());
    composePattern();
    klDrawPresent();
    EXPECT_EQ(devicePixel(frame, 520, 30), patternAt(0, 0));
    EXPECT_EQ(devicePixel(frame, 520 + 2799, 30 + 2099), patternAt(399, 299));
    EXPECT_EQ(devicePixel(frame, 519, 30), qRgb(0, 0, 0));

    const auto moveTo = [&](QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(frame->View(), &move);
    };
    moveTo({520 + 2799, 30 + 2099});
    EXPECT_EQ(g_mg.mouseX, 399);
    EXPECT_EQ(g_mg.mouseY, 299);
    moveTo({520, 30});
    EXPECT_EQ(g_mg.mouseX, 0);
    EXPECT_EQ(g_mg.mouseY, 0);
    moveTo({519, 29});
    EXPECT_EQ(g_mg.mouseX, -1);
    EXPECT_EQ(g_mg.mouseY, -1);
    QTest::mousePress(frame->View(), Qt::LeftButton, {}, QPoint(519, 30));
    EXPECT_EQ(g_mg.leftPressed, 0);
    EXPECT_EQ(frame->GetRunState(), kRunStopped); // the black beside it starts nothing
    EXPECT_EQ(frame->Record().totalClicks, 0u);
    QTest::mouseRelease(frame->View(), Qt::LeftButton, {}, QPoint(519, 30));
    QTest::mousePress(frame->View(), Qt::LeftButton, {}, QPoint(520, 30));
    EXPECT_EQ(g_mg.leftPressed, 1);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_EQ(frame->Record().totalClicks, 1u);
    QTest::mouseRelease(frame->View(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(g_mg.leftDown, 0); // a release anywhere lets go

    frame->ToggleFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->View()->size() == QSize(400, 300); }, 5000));
    EXPECT_TRUE(frame->ToolBar().isVisible());
    EXPECT_EQ(frame->View()->PictureRectOnDevice(), QRect(0, 0, 400, 300));
}

TEST_F(ViewScaleTest, ThePointerTestUsesPicturePixels)
{
    frame->View()->SetLayout(3);
    const platform::Point origin = frame->View()->clientOriginOnScreen();
    const auto at = [&](int dx, int dy) {
        return frame->View()->pictureFromScreen({origin.x + dx, origin.y + dy});
    };
    EXPECT_EQ(at(0, 0), (platform::Point{0, 0}));
    EXPECT_EQ(at(1199, 899), (platform::Point{399, 299}));
    EXPECT_EQ(at(1200, 900), (platform::Point{400, 300}));
    EXPECT_EQ(at(-1, -1), (platform::Point{-1, -1}));
}

// The view keeps its place on screen between steps; whatever moves it (the window, a new
// layout of the frame, a new scale) makes the next answer the toolkit's own again.
TEST_F(ViewScaleTest, ThePointerTestFollowsTheWindowAndTheLayout)
{
    CMgView* view = frame->View();
    const auto toolkitOrigin = [view] {
        const QPoint p = view->mapToGlobal(QPoint(0, 0));
        return platform::Point{p.x(), p.y()};
    };
    ASSERT_EQ(view->clientOriginOnScreen(), toolkitOrigin());
    const platform::Point first = view->clientOriginOnScreen();

    frame->move(frame->pos() + QPoint(37, 21));
    QTRY_VERIFY(toolkitOrigin() != first);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->clientOriginOnScreen(), toolkitOrigin());

    for (const int scale : {2, 1}) {
        frame->View()->SetLayout(scale, QSize(700, 500));
        QCoreApplication::processEvents();
        const platform::Point origin = view->clientOriginOnScreen();
        EXPECT_EQ(origin, toolkitOrigin()) << "scale " << scale;
        // The picture pixel under a screen point follows the new centring too.
        const QRect onDevice = view->PictureRectOnDevice();
        const qreal dpr = view->devicePixelRatioF();
        const platform::Point corner{origin.x + int(std::ceil(onDevice.left() / dpr)),
                                     origin.y + int(std::ceil(onDevice.top() / dpr))};
        const platform::Point pixel = view->pictureFromScreen(corner);
        EXPECT_GE(pixel.x, 0) << "scale " << scale;
        EXPECT_LE(pixel.x, 1) << "scale " << scale;
        EXPECT_GE(pixel.y, 0) << "scale " << scale;
        EXPECT_LE(pixel.y, 1) << "scale " << scale;
        const platform::Point before = view->pictureFromScreen({corner.x - 2, corner.y - 2});
        EXPECT_LT(before.x, 0) << "scale " << scale;
    }
}

TEST_F(ViewScaleTest, APausedRunShowsThePauseMarkOverTheFrozenPicture)
{
    composePattern();
    frame->SetRunState(kRequestStart);
    klDrawPresent();
    const QRect mark = mgPauseMarkRect().toAlignedRect();
    // How many pixels of the mark's place show white, black, or the picture itself.
    const auto count = [&](int* white, int* black, int* picture) {
        *white = *black = *picture = 0;
        for (int y = mark.top(); y <= mark.bottom(); ++y) {
            for (int x = mark.left(); x <= mark.right(); ++x) {
                const QRgb c = devicePixel(frame, x, y);
                *white += c == qRgb(255, 255, 255);
                *black += c == qRgb(0, 0, 0);
                *picture += c == patternAt(x, y);
            }
        }
    };
    int white, black, picture;
    count(&white, &black, &picture);
    ASSERT_EQ(picture, mark.width() * mark.height());

    frame->SetRunState(kRequestTogglePause);
    EXPECT_TRUE(frame->View()->Marks().pause);
    count(&white, &black, &picture);
    EXPECT_GT(white, 300); // the word
    EXPECT_GT(black, 300); // its edge
    EXPECT_EQ(white + black + picture, mark.width() * mark.height()); // nothing blended
    // Nothing else of the picture changes.
    for (const QPoint p : {QPoint(10, 10), QPoint(399, 299), QPoint(mark.left() - 1, mark.top())})
        EXPECT_EQ(devicePixel(frame, p.x(), p.y()), patternAt(p.x(), p.y()));

    frame->SetRunState(kRequestTogglePause);
    EXPECT_FALSE(frame->View()->Marks().pause);
    count(&white, &black, &picture);
    EXPECT_EQ(picture, mark.width() * mark.height());
}

// What the store shows of the picture, device pixel by device pixel, against the pattern:
// inside `mark` (picture pixels) pure white, pure black or the picture's own; outside, only
// the picture's own.
struct MarkPixels {
    int white = 0;
    int black = 0;
    int otherInMark = 0;   // blended or foreign colours in the mark's place
    int changedOutside = 0; // picture pixels changed beyond the mark's place
};
MarkPixels readMark(const CMgFrame* frame, const QRect& mark, int patternFrame)
{
    const QImage& store = *static_cast<QImage*>(frame->backingStore()->paintDevice());
    const QRect picture = frame->View()->PictureRectOnDevice();
    const QPoint view = frame->View()->mapTo(frame, QPoint(0, 0));
    const int scale = frame->View()->Scale();
    MarkPixels seen;
    for (int dy = 0; dy < picture.height(); ++dy) {
        for (int dx = 0; dx < picture.width(); ++dx) {
            const int px = dx / scale, py = dy / scale;
            const QRgb c = store.pixel(view + picture.topLeft() + QPoint(dx, dy)) | 0xFF000000u;
            if (c == patternAt(px, py, patternFrame))
                continue;
            if (!mark.contains(px, py))
                ++seen.changedOutside;
            else if (c == qRgb(255, 255, 255))
                ++seen.white;
            else if (c == qRgb(0, 0, 0))
                ++seen.black;
            else
                ++seen.otherInMark;
        }
    }
    return seen;
}

// A replay passed on during a ride: its mark lies over the ride's frames, presented one after
// another at every scale and layout, changes nothing else, and goes when the replay is refused.
TEST_F(ViewScaleTest, AWaitingReplaysMarkLiesOverEveryPresentAndGoes)
{
    test::MessageBoxRecorder boxes;
    frame->SetRunState(kRequestStart);
    composePattern();
    klDrawPresent();
    MarkPixels seen = readMark(frame, QRect(), 0);
    ASSERT_EQ(seen.changedOutside, 0) << "no mark while nothing waits";

    ASSERT_FALSE(frame->WatchWhenFree("/nonexistent/passed on.replay"));
    ASSERT_TRUE(frame->View()->Marks().waiting);
    const QRect mark = mgWaitingMarkRect(frame->View()->Marks()).toAlignedRect();
    const auto fullScreen = [&] {
        frame->ToggleFullScreen();
        return QTest::qWaitFor([&] { return frame->View()->size() == QSize(3840, 2160); }, 5000);
    };
    const auto windowed = [&](int scale) {
        if (frame->IsFullScreen())
            frame->ToggleFullScreen();
        frame->SetWindowScale(scale);
        return QTest::qWaitFor([&] { return frame->View()->size() == QSize(400, 300) * scale; }, 5000);
    };
    const struct {
        const char* name;
        std::function<bool()> layOut;
    } layouts[] = {
        {"1x", [&] { return windowed(1); }},
        {"2x", [&] { return windowed(2); }},
        {"full screen, 7x centred", fullScreen},
        {"1x again", [&] { return windowed(1); }},
    };
    int patternFrame = 0;
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        ASSERT_TRUE(layout.layOut());
        // Two frames of the ride, each presented as the game presents it.
        for (int i = 0; i < 2; ++i) {
            composePattern(++patternFrame);
            ASSERT_EQ(klDrawPresent(), 1);
            seen = readMark(frame, mark, patternFrame);
            const int blocks = frame->View()->Scale() * frame->View()->Scale();
            EXPECT_GT(seen.white, 100 * blocks); // the words
            EXPECT_GT(seen.black, 100 * blocks); // their edge
            EXPECT_EQ(seen.otherInMark, 0) << "nothing blended";
            EXPECT_EQ(seen.changedOutside, 0);
        }
    }
    ASSERT_TRUE(boxes.boxes.empty());

    frame->SetRunState(kRequestStop);
    QCoreApplication::sendPostedEvents(); // the file is tried now, and refused
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(frame->View()->Marks().waiting);
    seen = readMark(frame, QRect(), patternFrame);
    EXPECT_EQ(seen.changedOutside, 0) << "the mark went with the refusal";
}

TEST_F(ViewScaleTest, SoundSwitchMutesShowsItsMarkAndIsKept)
{
    EXPECT_TRUE(frame->IsSoundOn());
    frame->OnCommand(kCmdSound);
    EXPECT_TRUE(platform::soundMuted());
    EXPECT_EQ(frame->View()->Marks().sound, MgSoundMark::Off);
    EXPECT_FALSE(mgLoadGameSettings().soundOn);
    frame->OnCommand(kCmdSound);
    EXPECT_FALSE(platform::soundMuted());
    EXPECT_EQ(frame->View()->Marks().sound, MgSoundMark::On);
    EXPECT_TRUE(mgLoadGameSettings().soundOn);
    // The mark goes after a moment.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->View()->Marks().sound == MgSoundMark::None; }, 5000));
}

TEST_F(ViewScaleTest, ScaleKeysResizeTheWindowAndTheScaleIsKept)
{
    ASSERT_EQ(frame->WindowScale(), 1);
    frame->OnCommand(kCmdScaleUp);
    EXPECT_EQ(frame->WindowScale(), 2);
    EXPECT_EQ(frame->View()->size(), QSize(800, 600));
    EXPECT_EQ(frame->size(), QSize(800, 600 + CMgFrame::kToolBarHeight));
    EXPECT_EQ(mgLoadGameSettings().scale, 2);
    frame->OnCommand(kCmdScaleDown);
    frame->OnCommand(kCmdScaleDown); // not below 1
    EXPECT_EQ(frame->WindowScale(), 1);
    EXPECT_EQ(mgLoadGameSettings().scale, 1);
    // Never larger than the screen takes.
    frame->SetWindowScale(kMaxPictureScale);
    EXPECT_EQ(frame->WindowScale(), frame->MaxWindowScale());
}

TEST(GameSettings, ValuesTheGameDoesNotWriteReadAsDefaults)
{
    platform::ScopedProfileStore store;
    EXPECT_EQ(mgLoadGameSettings(), MgGameSettings{});
    struct Case {
        const char* scale;
        const char* sound;
        MgGameSettings read;
    };
    const Case cases[] = {
        {"3", "off", {3, false}}, {"16", "on", {16, true}}, {"0", "on", {0, true}},
        {"17", "?", {0, true}},   {"x", "", {0, true}},     {"-2", "OFF", {0, true}},
        {"002", "off", {0, false}},
    };
    for (const Case& c : cases) {
        store.settings[{"settings", "scale"}] = c.scale;
        store.settings[{"settings", "sound"}] = c.sound;
        EXPECT_EQ(mgLoadGameSettings(), c.read) << c.scale << " " << c.sound;
    }
    ASSERT_TRUE(mgSaveGameSettings({4, false}));
    EXPECT_EQ(store.settings[std::make_pair(std::string("settings"), std::string("scale"))], "4");
    EXPECT_EQ(mgLoadGameSettings(), (MgGameSettings{4, false}));
    // Nothing of it reaches the sealed record's profile.
    EXPECT_TRUE(store.profile.empty());
}

} // namespace
