// The hover tip: its delay and request numbers, the hide rules, its size, text and place.
#include "ui/button/cflex_button.h"
#include "ui/button/flex_paint.h"
#include "ui/tip/cmg_tip_wnd.h"
#include "tip_test_timer.h"
#include "ui_test_support.h"

#include <QCursor>
#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// Time moves only when a test advances timer, so delays are exact to the millisecond. The buttons'
// control ids, 1000 and 1001, are what kOwnId turns into tip texts.
class TipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(300, 100);
        first.SetDlgCtrlID(1000);
        second.SetDlgCtrlID(1001);
        first.setGeometry(5, 4, 34, 30);
        second.setGeometry(39, 4, 34, 30);
        showActive(&window);
        // The tip is reached through static functions and shared by all tests, so one left over
        // from an earlier test must go first.
        CMgTipWnd::Hide();
        QCursor::setPos(window.mapToGlobal(QPoint(20, 20)));
    }
    void TearDown() override { CMgTipWnd::Hide(); }

    // Window() may be null, so it is tested before use.
    bool shown() const { return CMgTipWnd::Window() && CMgTipWnd::Window()->isVisible(); }

    ManualTipTimer timer;
    QWidget window;
    // Declared after window, the buttons are destroyed before it and leave its child list; in the
    // other order the window would try to delete its own members.
    CFlexButton first{&window};
    CFlexButton second{&window};
};

TEST_F(TipTest, ShownAQuarterSecondAfterTheRequestWithTheControlsOwnText)
{
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    // The text is already set when the tip is requested, before the delay has run.
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("新遊戲(F5)"));
    timer.advance(249);
    EXPECT_FALSE(shown());
    timer.advance(1);
    ASSERT_TRUE(shown());
    // The timer is killed when it fires: it fires once.
    EXPECT_FALSE(timer.pending(CMgTipWnd::RequestNumber()));
}

TEST_F(TipTest, MovingToTheNextButtonWithinTheDelayShowsOnlyTheSecondTip)
{
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    const unsigned firstRequest = CMgTipWnd::RequestNumber();
    timer.advance(100);
    CMgTipWnd::Hide(); // leaving the first button
    CMgTipWnd::Show(&second, CMgTipWnd::kOwnId, 250);
    // Hide() takes no number of its own: only the second Show() raises the count.
    EXPECT_EQ(CMgTipWnd::RequestNumber(), firstRequest + 1);
    // 100 + 150 = 250 ms for the first request, but only 150 ms for the second.
    timer.advance(150); // the first request's timer fires now and is ignored
    EXPECT_FALSE(shown());
    EXPECT_FALSE(timer.pending(firstRequest));
    timer.advance(99);
    EXPECT_FALSE(shown());
    timer.advance(1); // 250 ms after entering the second button
    ASSERT_TRUE(shown());
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("暫停(F6)"));
}

TEST_F(TipTest, ANewRequestReplacesAShownTipAndRestartsTheDelay)
{
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    timer.advance(250);
    ASSERT_TRUE(shown());
    // The explicit id wins over the button's own 1001, so the text is that of 1002.
    CMgTipWnd::Show(&second, 1002, 250); // an explicit string id
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("終止(F7)"));
    timer.advance(250);
    EXPECT_TRUE(shown());
}

TEST_F(TipTest, LeavingHidesAtOnceAndBeforeTheDelayNothingIsShown)
{
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    timer.advance(250);
    ASSERT_TRUE(shown());
    CMgTipWnd::Hide();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(CMgTipWnd::IsHidden());

    // Hidden at 200 ms, the request must stay dead when the clock passes 250 ms.
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    timer.advance(200);
    CMgTipWnd::Hide();
    timer.advance(1000);
    EXPECT_FALSE(shown());
}

TEST_F(TipTest, SizeTextAndPlace)
{
    // This must be the font the tip itself uses, since the expected size is computed from its
    // metrics.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(9);
    const QFontMetrics metrics(font);
    const struct {
        unsigned id;
        QString text;
    } cases[] = {
        {1007, QStringLiteral("離開遊戲(ESC)")},
        {4242, QString()}, // no such string: an empty tip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "string " << c.id);
        CMgTipWnd::Show(&first, c.id, 250);
        timer.advance(250);
        ASSERT_TRUE(shown());
        CMgTipWnd* tip = CMgTipWnd::Window();
        EXPECT_EQ(CMgTipWnd::Text(), c.text);
        // The text's extent plus 6 pixels across and 4 down. An empty text therefore still gives a
        // tip 6 pixels wide and a full line high.
        const QSize size(metrics.horizontalAdvance(c.text) + 6, metrics.height() + 4);
        EXPECT_EQ(tip->size(), size) << c.id;
        // Just below the pointer, at its x.
        const QPoint pointer = QCursor::pos();
        EXPECT_EQ(tip->x(), pointer.x());
        EXPECT_GT(tip->y(), pointer.y());
        EXPECT_LE(tip->y(), pointer.y() + 40);
        CMgTipWnd::Hide();
    }
}

TEST_F(TipTest, PaintedInTheTooltipColoursWithABorder)
{
    CMgTipWnd::Show(&first, CMgTipWnd::kOwnId, 250);
    timer.advance(250);
    ASSERT_TRUE(shown());
    const QImage image = renderWidget(CMgTipWnd::Window());
    EXPECT_EQ(image.pixel(0, 0), mgSysColor(SysColor::WindowFrame).rgb())
        << saveActual(image, "tip");
    EXPECT_EQ(image.pixel(1, 1), mgSysColor(SysColor::InfoBk).rgb()) << saveActual(image, "tip");
    // The 1-pixel border is cut off, so that a frame pixel cannot be mistaken for text.
    const QImage client = image.copy(image.rect().adjusted(1, 1, -1, -1));
    EXPECT_FALSE(boundsOf(client, mgSysColor(SysColor::InfoText)).isNull())
        << saveActual(image, "tip");
}

} // namespace
