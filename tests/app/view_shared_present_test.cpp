// On a local X server with a 24-bit screen the picture is composed in memory shared with the
// server: a present puts it on the screen without a paint, without the backing store and
// without a request on the toolkit's connection, and an exposure then shows the picture last
// presented, not what the store held before.
#include "app/cmg_view.h"
#include "media/display.h"
#include "platform/surface.h"

#include "support/present_support.h"
#include "support/started_frame.h"

#include <QBackingStore>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>

namespace {

class SharedPresentTest : public test::StartedFrameTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "needs an X display";
        test::StartedFrameTest::SetUp();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_EQ(klDrawBackSurface()->format().bitsPerPixel, 32) << "needs a 24-bit screen";
    }

    QPoint inWindow(int x, int y) const { return frame->View()->mapTo(frame, QPoint(x, y)); }

    // The picture's pixel (x, y) as the X server shows it.
    QRgb onScreen(int x, int y) const
    {
        const QPoint at = inWindow(x, y);
        const QPixmap grab = frame->screen()->grabWindow(frame->winId(), at.x(), at.y(), 1, 1);
        return grab.toImage().pixel(0, 0) | 0xFF000000u;
    }

    // The pixel once the screen shows `expected`, or what it shows after a second. The puts go
    // over a connection of their own, and the server need not do them before a later read
    // over the toolkit's.
    QRgb shownOnScreen(int x, int y, QRgb expected) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        QRgb shown = onScreen(x, y);
        while (shown != expected && std::chrono::steady_clock::now() < until) {
            QTest::qWait(5);
            shown = onScreen(x, y);
        }
        return shown;
    }

    // The number the toolkit's connection gives its next request.
    static unsigned toolkitSequence()
    {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        return xcb_no_operation(x11->connection()).sequence;
    }

    // The same pixel as the window's backing store holds it.
    QRgb inStore(int x, int y) const { return test::storePixel(frame, x, y); }
};

TEST_F(SharedPresentTest, PresentPutsThePictureOnTheScreenWithoutAPaint)
{
    const QRgb before = inStore(0, 0);
    test::PaintCounter counter;
    frame->View()->installEventFilter(&counter);
    test::composeFlat(200, 30, 10);
    ASSERT_EQ(klDrawPresent(), 1);
    EXPECT_EQ(counter.paints, 0);
    frame->View()->removeEventFilter(&counter);
    EXPECT_EQ(shownOnScreen(0, 0, qRgb(200, 30, 10)), qRgb(200, 30, 10));
    EXPECT_EQ(shownOnScreen(399, 299, qRgb(200, 30, 10)), qRgb(200, 30, 10));
    EXPECT_EQ(inStore(0, 0), before); // the store was passed by
    test::composeFlat(0, 90, 250);
    klDrawPresent();
    EXPECT_EQ(shownOnScreen(200, 150, qRgb(0, 90, 250)), qRgb(0, 90, 250));
}

TEST_F(SharedPresentTest, PresentsMakeNoRequestOnTheToolkitsConnection)
{
    test::composeFlat(200, 30, 10);
    ASSERT_EQ(klDrawPresent(), 1);
    ASSERT_EQ(shownOnScreen(7, 7, qRgb(200, 30, 10)), qRgb(200, 30, 10));
    const unsigned before = toolkitSequence();
    for (int i = 0; i < 5; ++i) {
        test::composeFlat(10 * i, 200, 30);
        klDrawMarkChanged({0, 0, 400, 300});
        ASSERT_EQ(klDrawPresent(), 1);
    }
    EXPECT_EQ(toolkitSequence(), before + 1); // nothing between the two of ours
    EXPECT_EQ(shownOnScreen(7, 7, qRgb(40, 200, 30)), qRgb(40, 200, 30));
}

TEST_F(SharedPresentTest, PresentPutsOnlyThePartsThatChanged)
{
    test::composeFlat(200, 30, 10);
    klDrawPresent();
    // Read back, so that the server has taken the picture before the next one is composed
    // into the same memory (the game leaves a tick between them).
    ASSERT_EQ(shownOnScreen(140, 80, qRgb(200, 30, 10)), qRgb(200, 30, 10));
    test::composeFlat(0, 90, 250);
    klDrawMarkChanged({100, 50, 140, 80});
    klDrawPresent();
    EXPECT_EQ(shownOnScreen(100, 50, qRgb(0, 90, 250)), qRgb(0, 90, 250));
    EXPECT_EQ(shownOnScreen(139, 79, qRgb(0, 90, 250)), qRgb(0, 90, 250));
    // Read after the part's last pixel came: the frame's one put is done.
    EXPECT_EQ(onScreen(140, 80), qRgb(200, 30, 10)); // outside the part: not put again
    EXPECT_EQ(onScreen(5, 5), qRgb(200, 30, 10));
}

TEST_F(SharedPresentTest, ExposureShowsThePictureLastPresented)
{
    test::composeFlat(10, 220, 40);
    klDrawPresent();
    test::composeFlat(250, 250, 0);
    klDrawPresent();
    // The window system says the window was uncovered. Had the toolkit flushed its store as
    // it stood, the screen would show the picture of before the shared presents.
    QExposeEvent expose(QRegion(QRect(QPoint(0, 0), frame->size())));
    QCoreApplication::sendEvent(frame->windowHandle(), &expose);
    QCoreApplication::processEvents();
    EXPECT_EQ(inStore(5, 5), qRgb(250, 250, 0));
    EXPECT_EQ(inStore(399, 299), qRgb(250, 250, 0));
    EXPECT_EQ(onScreen(5, 5), qRgb(250, 250, 0));
}

TEST_F(SharedPresentTest, APresentAfterAPaintIsNotOvertakenByIt)
{
    // The toolkit paints the picture over its connection, then presents go over ours: each
    // waits for the other's drawing, so the screen ends with the last picture, never an older.
    for (int round = 0; round < 5; ++round) {
        test::composeFlat(30, 30, 30);
        klDrawPresent();
        frame->View()->repaint(); // the paint has the game present again: the same picture
        test::composeFlat(uchar(40 * round), 250, 120);
        klDrawPresent();
        EXPECT_EQ(shownOnScreen(300, 200, qRgb(40 * round, 250, 120)), qRgb(40 * round, 250, 120));
        QTest::qWait(30); // a late paint of before would show by now
        EXPECT_EQ(onScreen(300, 200), qRgb(40 * round, 250, 120)) << "round " << round;
    }
}

} // namespace
