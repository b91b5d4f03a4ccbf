// The opening effect: its square and tables (the 406 x 361 example), frame pacing, the
// untouched last frame, the stop rule, the hidden popup before the copy, and a platform
// without screen capture.
#include "platform/clock.h"
#include "platform/qt/posted_events.h"
#include "ui/effect/cmg_open_effect_dlg.h"
#include "ui_test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace uitest;
using Dlg = CMgOpenEffectDlg;

namespace {

// Counts the "animation over" messages that reach the popup.
class DoneCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == platform::kEventEffectDone)
            ++count;
        return false;
    }
};

// A recognisable screen: every pixel different.
QImage fixtureScreen(const platform::Rect& square)
{
    QImage image(square.width(), square.height(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF));
    return image;
}

// A clock that moves on by more than any frame's length every time it is read, so that a
// modal run paced by it finishes at once without sleeping.
class RunningClock : public platform::ClockSource {
public:
    RunningClock() { platform::setClockSource(this); }
    ~RunningClock() override { platform::setClockSource(nullptr); }
    uint32_t nowMs() override { return m_now += 25; }

private:
    uint32_t m_now = 5000;
};

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override { Dlg::SetScreenGrabber(fixtureScreen); }
    void TearDown() override { Dlg::SetScreenGrabber({}); }

    // Advances the clock in 1 ms steps, ticking, until the animation is idle; returns ms.
    static uint32_t runToEnd(Dlg& dlg, platform::ScopedTestClock& clock)
    {
        uint32_t ms = 0;
        while (dlg.m_nState == kAnimRunning && ms < 10000) {
            dlg.Tick();
            clock.advance(1);
            ++ms;
        }
        return ms;
    }
};

TEST_F(EffectTest, TablesOfThe406By361Example)
{
    Dlg dlg(platform::Rect{100, 50, 506, 411});
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.m_nSquareWidth, 609);
    EXPECT_EQ(dlg.m_nSquareHeight, 609);
    EXPECT_EQ(dlg.m_rcSquare, (platform::Rect{-1, -74, 608, 535}));
    EXPECT_EQ(dlg.m_rcTargetInSquare, (platform::Rect{101, 124, 507, 485}));

    using P = platform::Point;
    // Step 0: inscribed at 138 degrees, a little larger than the target; step 1 turned
    // 11 degrees clockwise on the screen and smaller; step 44 next to the centre (304).
    const Dlg::Quad q0{P{78, 123}, P{529, 123}, P{529, 484}, P{78, 484}};
    const Dlg::Quad q1{P{125, 93}, P{558, 168}, P{482, 514}, P{49, 439}};
    const Dlg::Quad q44{P{310, 302}, P{304, 309}, P{297, 305}, P{303, 298}};
    EXPECT_EQ(dlg.m_pQuads[0], q0);
    EXPECT_EQ(dlg.m_pQuads[1], q1);
    EXPECT_EQ(dlg.m_pQuads[44], q44);

    EXPECT_EQ(dlg.m_pRects[0], (platform::Rect{297, 298, 309, 309}));
    EXPECT_EQ(dlg.m_pRects[15], (platform::Rect{202, 214, 405, 394}));
    EXPECT_EQ(dlg.m_pRects[30], (platform::Rect{107, 129, 500, 478}));
    EXPECT_EQ(dlg.m_pRects[31], dlg.m_rcTargetInSquare);
    EXPECT_EQ(dlg.m_nState, kAnimRunning);
}

TEST_F(EffectTest, GrowthFrameMinimumDurations)
{
    const int expected[] = {22, 21, 21, 20, 19, 19, 18, 17, 5, 5, 5};
    for (int f = 0; f < 11; ++f)
        EXPECT_EQ(Dlg::GrowFrameMs(f), expected[f]) << f;
    EXPECT_EQ(Dlg::GrowFrameMs(39), 5);
}

TEST_F(EffectTest, PopupStaysHiddenUntilTheScreenIsCopied)
{
    Dlg dlg(platform::Rect{100, 50, 506, 411});
    dlg.OnInitDialog();
    dlg.show();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.HasSnapshot());
    dlg.Tick(); // copies the screen, then shows itself over the square
    EXPECT_TRUE(dlg.HasSnapshot());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.geometry(), QRect(-1, -74, 609, 609));
}

TEST_F(EffectTest, RunsAtItsPaceAndEndsOnTheUntouchedSnapshot)
{
    platform::ScopedTestClock clock;
    Dlg dlg(platform::Rect{200, 100, 260, 140});
    DoneCounter done;
    dlg.installEventFilter(&done);
    dlg.OnInitDialog();
    dlg.Tick(); // first spin frame
    const QImage first = dlg.Frame();
    EXPECT_NE(first, dlg.Snapshot());
    clock.advance(7);
    dlg.Tick();
    EXPECT_EQ(dlg.Frame(), first); // the frame's 8 ms are not over
    clock.advance(1);
    dlg.Tick();
    EXPECT_NE(dlg.Frame(), first);

    const uint32_t ms = 8 + runToEnd(dlg, clock);
    EXPECT_TRUE(dlg.HasCompleted());
    EXPECT_GE(ms, 57u * 8 + 157 + 32 * 5);
    EXPECT_LE(ms, 57u * 8 + 157 + 32 * 5 + 10);
    // Every figure drawn has been removed again.
    EXPECT_EQ(dlg.Frame(), dlg.Snapshot()) << saveActual(dlg.Frame(), "effect_last");
    QCoreApplication::sendPostedEvents(&dlg);
    EXPECT_EQ(done.count, 1);
}

TEST_F(EffectTest, DestroyedDuringTheSpinStopsAndPostsNothing)
{
    platform::ScopedTestClock clock;
    DoneCounter done;
    auto* dlg = new Dlg(platform::Rect{200, 100, 260, 140});
    dlg->installEventFilter(&done);
    dlg->OnInitDialog();
    for (int i = 0; i < 100; ++i) { // some 12 spin frames
        dlg->Tick();
        clock.advance(1);
    }
    EXPECT_EQ(dlg->m_nState, kAnimRunning);
    EXPECT_FALSE(dlg->HasCompleted());
    dlg->OnDestroy();
    EXPECT_EQ(dlg->m_nState, kAnimIdle);
    const QImage stopped = dlg->Frame();
    runToEnd(*dlg, clock);
    clock.advance(1000);
    dlg->Tick();
    EXPECT_EQ(dlg->Frame(), stopped);
    QCoreApplication::sendPostedEvents(dlg);
    EXPECT_EQ(done.count, 0);
    EXPECT_FALSE(dlg->HasCompleted());
    delete dlg; // and the destructor's own stop has nothing left to do
}

TEST_F(EffectTest, WithoutScreenCaptureOnlyTheFiguresShow)
{
    Dlg::SetScreenGrabber([](const platform::Rect&) { return QImage(); });
    platform::ScopedTestClock clock;
    Dlg dlg(platform::Rect{0, 0, 40, 30});
    dlg.OnInitDialog();
    dlg.Tick();
    ASSERT_TRUE(dlg.isVisible());
    const QImage frame = dlg.Frame();
    EXPECT_EQ(qAlpha(frame.pixel(0, 0)), 0); // the corner of the square: no figure there
    EXPECT_FALSE(boundsOf(frame, QColor(170, 170, 170)).isNull()) << saveActual(frame, "effect_nocap");
    runToEnd(dlg, clock);
    EXPECT_TRUE(dlg.HasCompleted());
}

TEST_F(EffectTest, DoModalReturnsWhenTheAnimationHasRun)
{
    RunningClock clock;
    Dlg dlg(platform::Rect{300, 200, 360, 240});
    EXPECT_EQ(dlg.DoModal(), QDialog::Rejected);
    EXPECT_TRUE(dlg.HasCompleted());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nState, kAnimIdle);
}

} // namespace
