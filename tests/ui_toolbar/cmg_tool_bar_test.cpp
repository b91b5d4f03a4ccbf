// The toolbar: its layout in pixels, separators, pictures, the logo's place and click,
// commands to the frame, the hover tips, and the start-up intro's frames, end and stop.
#include "platform/clock.h"
#include "platform/qt/posted_events.h"
#include "tip_test_timer.h"
#include "ui/button/flex_paint.h"
#include "ui/command_ids.h"
#include "ui/string_table.h"
#include "ui/tip/cmg_tip_wnd.h"
#include "ui/toolbar/cmg_tool_bar.h"
#include "ui/toolbar/cmg_tool_bar_intro.h"
#include "ui_test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>

using namespace uitest;
using Intro = CMgToolBarIntro;

namespace {

// A distinct colour for every fixture picture id.
QColor colourOf(unsigned id)
{
    // The blue part alone keeps nearby ids apart: it differs for any ids within a run of 64. It is
    // at least 64, so no picture is ever black. Id 133 gives (57, 71, 69): 4921 & 0xFF, 12103 &
    // 0x7F and 64 + 5.
    return QColor((id * 37) & 0xFF, (id * 91) & 0x7F, 0x40 + (id & 0x3F));
}

// Two pictures for each of the seven buttons and a disabled one for three of them, 17 in all; the
// table in ButtonsCarryTheirIdsKindsAndPictures says which belongs where.
const unsigned kButtonPictures[] = {132, 133, 134, 135, 136, 137, 138, 139, 140,
                                    141, 142, 143, 144, 145, 146, 156, 157};

// The main window: records the start message, holds the bar and the picture window.
class MainWindow : public CommandRecorder {
public:
    int startMessages = 0;
    // Delivers only the start messages still in this window's queue and returns the total so far,
    // not the number just delivered. Without this call a posted start stays uncounted.
    int flushStarts()
    {
        QCoreApplication::sendPostedEvents(this, platform::kEventStartGame);
        return startMessages;
    }

protected:
    bool event(QEvent* event) override
    {
        // The start message is swallowed here; everything else goes on to the recorder, which
        // collects the commands.
        if (event->type() == platform::kEventStartGame) {
            ++startMessages;
            return true;
        }
        return CommandRecorder::event(event);
    }
};

// Builds a real bar above a picture window inside a 400 x 336 main window. The bar is created with
// its buttons hidden, so a test that needs a button before the intro has to show it itself.
class ToolBarTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The bitmaps are written once per suite, before the first bar is created. IntroTest
        // inherits this and so gets the same pictures.
        for (unsigned id : kButtonPictures)
            writeFixtureBitmap(id, colourOf(id));
        // The logo is 125 x 27 here; its edge adds a pixel on each side, which gives the 127 x 29
        // that the logo test expects.
        writeFixtureBitmap(147, colourOf(147), 125, 27);
        for (unsigned id : {159u, 160u, 161u})
            writeFixtureBitmap(id, colourOf(id), 170, 66, QColor(0, 0, 0));
    }

    void SetUp() override
    {
        main.resize(400, 336);
        bar = new CMgToolBar;
        ASSERT_TRUE(bar->Create(&main, CMgToolBar::kBarId,
                                CMgToolBar::kAlignTop | CMgToolBar::kBorderBottom));
        // Owned by main as its child, so TearDown does not delete it.
        picture = new QWidget(&main);
        picture->setGeometry(0, 36, 400, 300);
        bar->SetPictureWindow(picture);
        showActive(&main);
    }
    void TearDown() override
    {
        // The bar goes while main and the picture window still exist; main is a member and is
        // destroyed only later. The tip is hidden afterwards, so that no request carries over into
        // the next test.
        delete bar;
        CMgTipWnd::Hide();
    }

    MainWindow main;
    CMgToolBar* bar = nullptr;
    QWidget* picture = nullptr;
};

// ---- creation --------------------------------------------------------------------------

TEST_F(ToolBarTest, ControlsAreLaidOutInOneRowAndHiddenUntilTheIntro)
{
    // Each control starts where the one before it ends: 5 + 34 = 39, and so on, with 8 pixels for
    // a separator (107 + 8 = 115). The row ends at 225 + 34 = 259.
    const struct {
        const char* name;
        QWidget* control;
        QRect rect;
    } cases[] = {
        {"new", &bar->m_btnNew, {5, 4, 34, 30}},        {"pause", &bar->m_btnPause, {39, 4, 34, 30}},
        {"stop", &bar->m_btnStop, {73, 4, 34, 30}},     {"sep1", &bar->m_sep1, {107, 4, 8, 30}},
        {"records", &bar->m_btnRecords, {115, 4, 34, 30}}, {"help", &bar->m_btnHelp, {149, 4, 34, 30}},
        {"about", &bar->m_btnAbout, {183, 4, 34, 30}},  {"sep2", &bar->m_sep2, {217, 4, 8, 30}},
        {"exit", &bar->m_btnExit, {225, 4, 34, 30}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.control->geometry(), c.rect) << c.name;
        EXPECT_FALSE(c.control->isVisible()) << c.name;
    }
    // Unlike the buttons, the logo does not wait for the intro.
    EXPECT_TRUE(bar->m_logo.isVisible());
    EXPECT_EQ(bar->height(), CMgToolBar::kBarHeight);
}

TEST_F(ToolBarTest, ButtonsCarryTheirIdsKindsAndPictures)
{
    // A zero in the disabled column means that the button has no such picture. Exactly those
    // buttons have gray set to 1.
    const struct {
        CMgToolButton* button;
        int id;
        unsigned normal, bright, disabled;
        int gray;
    } cases[] = {
        {&bar->m_btnNew, 1000, 139, 138, 145, 0},     {&bar->m_btnPause, 1001, 141, 140, 146, 0},
        {&bar->m_btnStop, 1002, 137, 136, 144, 0},    {&bar->m_btnRecords, 1004, 135, 134, 0, 1},
        {&bar->m_btnHelp, 1011, 157, 156, 0, 1},      {&bar->m_btnAbout, 1006, 143, 142, 0, 1},
        {&bar->m_btnExit, 1007, 133, 132, 0, 1},
    };
    // Samples one pixel inside the picture and returns 0 for an empty slot or one without a
    // bitmap. A real colour has full alpha, so it can never be taken for that 0.
    auto colourIn = [](const CMgToolButton* b, int state) {
        const CFlexImage* image = b->m_images[state].get();
        return image && image->HasBitmap() ? QColor(image->m_bitmap.pixel(12, 12)).rgb() : 0u;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.id);
        EXPECT_EQ(c.button->GetDlgCtrlID(), c.id);
        EXPECT_EQ(c.button->m_nKind,
                  c.id == kCmdPause ? CFlexButton::kKindCheck : CFlexButton::kKindPush)
            << c.id;
        EXPECT_EQ(c.button->m_bGrayDisabled, c.gray) << c.id;
        EXPECT_EQ(c.button->m_nBorder, 0) << c.id;
        EXPECT_EQ(c.button->m_bFocusable, 0) << c.id;
        EXPECT_EQ(colourIn(c.button, 0), colourOf(c.normal).rgb()) << c.id;
        // Slots 1 and 2 share the bright picture, while 3 and 4 below must stay empty.
        EXPECT_EQ(colourIn(c.button, 1), colourOf(c.bright).rgb()) << c.id;
        EXPECT_EQ(colourIn(c.button, 2), colourOf(c.bright).rgb()) << c.id;
        EXPECT_EQ(c.button->m_images[3], nullptr) << c.id;
        EXPECT_EQ(c.button->m_images[4], nullptr) << c.id;
        EXPECT_EQ(colourIn(c.button, 5), c.disabled ? colourOf(c.disabled).rgb() : 0u) << c.id;
    }
}

TEST_F(ToolBarTest, SeparatorGeometryAndPaint)
{
    // Each row gives x1, y1, x2, y2 of the shadow line and then of the highlight line. The shadow
    // sits at (thickness - 1) / 2 in whole pixels and the highlight one further: 8 gives 3 and 4,
    // 5 gives 2 and 3, 1 gives 0 and 1. Only a rectangle taller than it is wide gets vertical
    // lines.
    const struct {
        QRect rect;
        int s[4], h[4];
    } cases[] = {
        {{0, 0, 8, 30}, {3, 0, 3, 30}, {4, 0, 4, 30}},   // the toolbar's: vertical
        {{0, 0, 30, 8}, {0, 3, 30, 3}, {0, 4, 30, 4}},   // horizontal
        {{0, 0, 5, 5}, {0, 2, 5, 2}, {0, 3, 5, 3}},      // square: horizontal
        {{0, 0, 1, 10}, {0, 0, 0, 10}, {1, 0, 1, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << c.rect.x() << "," << c.rect.y() << " "
                                        << c.rect.width() << "x" << c.rect.height());
        CMgEtchedLine line(&main);
        line.Place(c.rect);
        EXPECT_EQ(line.geometry(), c.rect);
        // The shadow's four values come first, so the highlight's are found at 4 + i.
        const int got[8] = {line.m_nShadowX1, line.m_nShadowY1, line.m_nShadowX2,
                            line.m_nShadowY2, line.m_nHighlightX1, line.m_nHighlightY1,
                            line.m_nHighlightX2, line.m_nHighlightY2};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], c.s[i]) << c.rect.width() << "x" << c.rect.height();
            EXPECT_EQ(got[4 + i], c.h[i]) << c.rect.width() << "x" << c.rect.height();
        }
    }
    // The bar's separators are hidden until the intro ends.
    bar->m_sep1.show();
    const QImage image = renderWidget(&bar->m_sep1);
    const QRgb face = mgSysColor(SysColor::ButtonFace).rgb();
    // The top, middle and last rows show that both lines run the whole height of 30. Columns 2 and
    // 5 must still be plain face colour, so each line is one pixel wide.
    for (int y : {0, 15, 29}) {
        EXPECT_EQ(image.pixel(2, y), face) << saveActual(image, "separator");
        EXPECT_EQ(image.pixel(3, y), mgSysColor(SysColor::ButtonShadow).rgb()) << saveActual(image, "separator");
        EXPECT_EQ(image.pixel(4, y), mgSysColor(SysColor::ButtonHighlight).rgb()) << saveActual(image, "separator");
        EXPECT_EQ(image.pixel(5, y), face) << saveActual(image, "separator");
    }
}

TEST_F(ToolBarTest, LogoAtTheRightUnlessTheBarIsTooNarrow)
{
    EXPECT_EQ(bar->m_logo.size(), QSize(127, 29)); // the picture in its sunken edge
    // The right-aligned x is width - 127 - 2, and the least allowed x is 259 + 8 = 267. At 400
    // that gives 271, and at 396 exactly 267. At 395 it would be 266, so the logo stays at 267 and
    // its y changes from 5 to 4.
    const struct {
        int width;
        QPoint at;
    } cases[] = {
        {400, {271, 5}}, // right-aligned, 2 pixels from the edge
        {396, {267, 5}}, // exactly 8 pixels right of the exit button
        {395, {267, 4}}, // too narrow: stays 8 pixels right of it, one pixel higher
        {200, {267, 4}},
    };
    for (const auto& c : cases) {
        bar->resize(c.width, CMgToolBar::kBarHeight);
        EXPECT_EQ(bar->m_logo.pos(), c.at) << c.width;
    }
}

// ---- commands --------------------------------------------------------------------------

TEST_F(ToolBarTest, ButtonClicksReachTheFrame)
{
    bar->m_btnRecords.show();
    CMgToolButton* b = &bar->m_btnRecords;
    sendEnter(b, {5, 5});
    sendPress(b, {5, 5});
    sendRelease(b, {5, 5});
    // A click is posted to the bar, so the frame hears nothing until the bar's queue is emptied.
    QCoreApplication::sendPostedEvents(bar, platform::kEventCommand);
    EXPECT_EQ(main.commands, std::vector<int>{1004});
}

// A browser that takes its time: records each URL and the thread it was asked on, then waits
// until the test lets it go on.
class SlowBrowser : public QObject {
    Q_OBJECT
public:
    SlowBrowser()
    {
        // With both schemes handled here, opening a page calls open() instead of starting the
        // desktop's browser.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~SlowBrowser() override
    {
        // The handlers are registered for the whole process, so they are taken back before this
        // object goes.
        for (const char* scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    std::vector<QString> urls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_urls;
    }
    bool askedOnTheGuiThread() const
    {
        QMutexLocker lock(&m_mutex);
        return m_onGuiThread;
    }
    // asked gets one permit for each request that arrives; goOn gets one from the test for each
    // request that may finish.
    QSemaphore asked;
    QSemaphore goOn;

public slots:
    // Runs on the thread that asked for the page, so the records need the mutex. The inner block
    // gives it up before the wait; otherwise urls() would block for as long as the browser is
    // held.
    void open(const QUrl& url)
    {
        {
            QMutexLocker lock(&m_mutex);
            m_urls.push_back(url.toString());
            // Once set, the flag stays set, so a single request on the GUI thread is enough to
            // fail the test.
            m_onGuiThread = m_onGuiThread || QThread::currentThread() == qApp->thread();
        }
        // Released only after the URL is recorded, so a test that has acquired asked can rely on
        // finding it.
        asked.release();
        // Bounded, so that a browser asked on the GUI thread fails the test instead of
        // hanging it.
        goOn.tryAcquire(1, 5000);
    }

private:
    mutable QMutex m_mutex;
    std::vector<QString> m_urls;
    bool m_onGuiThread = false;
};

// Waits (without asserting any speed) until the worker has finished opening.
bool OpeningEnds()
{
    // Longer than the 5 seconds for which open() can block, so even a request that was never let
    // go can end in time. The result is false if the opening is still running at the deadline.
    QDeadlineTimer patience(10000);
    while (CMgToolBar::IsOpeningHomePage() && !patience.hasExpired())
        QThread::msleep(1);
    return !CMgToolBar::IsOpeningHomePage();
}

TEST_F(ToolBarTest, LogoOpensTheHomePageOnAWorkerOnceAtATime)
{
    SlowBrowser browser;
    const auto clickLogo = [this] {
        // A press alone sets the logo off; no release is needed. The command is posted, so it must
        // be delivered before the click has any effect.
        sendPress(&bar->m_logo, {10, 10});
        QCoreApplication::sendPostedEvents(bar, platform::kEventCommand);
    };
    clickLogo();
    // The click has returned while the browser is still starting.
    ASSERT_TRUE(browser.asked.tryAcquire(1, 10000));
    EXPECT_TRUE(CMgToolBar::IsOpeningHomePage());
    // The browser still holds the first request here, so this click falls inside the opening. The
    // single URL checked below proves that it was dropped and not queued for later.
    clickLogo(); // does nothing while the first opening runs
    browser.goOn.release();
    ASSERT_TRUE(OpeningEnds());
    // Passed through QUrl because open() records url.toString(), so both sides are written in the
    // same form.
    const QString home = QUrl(QString::fromUtf8(mgLoadString(kStrHomePageUrl))).toString();
    EXPECT_EQ(browser.urls(), std::vector<QString>{home});
    EXPECT_FALSE(browser.askedOnTheGuiThread());

    // Once it is over, the logo opens the page again.
    browser.goOn.release();
    // The permit is already there, so this opening does not have to wait.
    clickLogo();
    ASSERT_TRUE(browser.asked.tryAcquire(1, 10000));
    // This also keeps browser alive until the worker has finished with it.
    ASSERT_TRUE(OpeningEnds());
    EXPECT_EQ(browser.urls().size(), 2u);

    EXPECT_TRUE(main.commands.empty()); // the logo's click is the bar's own
    EXPECT_EQ(bar->m_logo.cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(ToolBarTest, HoveringAButtonShowsItsNameAfterAQuarterSecond)
{
    ManualTipTimer timer;
    bar->m_btnExit.show();
    bar->m_btnAbout.show();
    sendEnter(&bar->m_btnExit, {5, 5});
    // The name is set on entering, a quarter of a second before the tip can be seen.
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("離開遊戲(ESC)"));
    timer.advance(249);
    ASSERT_FALSE(CMgTipWnd::Window()->isVisible());
    timer.advance(1);
    EXPECT_TRUE(CMgTipWnd::Window()->isVisible());
    // On to the next button: the tip goes at once and comes back with the new name.
    sendLeave(&bar->m_btnExit);
    EXPECT_FALSE(CMgTipWnd::Window()->isVisible());
    sendEnter(&bar->m_btnAbout, {5, 5});
    timer.advance(250);
    EXPECT_TRUE(CMgTipWnd::Window()->isVisible());
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("關於(F10)"));
}

TEST_F(ToolBarTest, ADisabledButtonShowsNoTipUntilItIsEnabledAndHoveredAgain)
{
    ManualTipTimer timer;
    CMgToolButton* pause = &bar->m_btnPause;
    pause->show();
    pause->setEnabled(false); // as on the title screen
    // The number rises with every request, so comparing it catches even a request that was hidden
    // again before it could show.
    const unsigned requests = CMgTipWnd::RequestNumber();
    sendEnter(pause, {5, 5});
    sendMove(pause, {6, 6});
    timer.advance(500);
    EXPECT_EQ(CMgTipWnd::RequestNumber(), requests); // no tip was even asked for
    // Null is fine here: the tip's window need not exist if no tip has been shown yet.
    EXPECT_TRUE(CMgTipWnd::Window() == nullptr || !CMgTipWnd::Window()->isVisible());
    EXPECT_FALSE(pause->HasCapture());

    pause->setEnabled(true);
    // No new enter event is sent: the first move over the enabled button is enough to start the
    // hover and the delay.
    sendMove(pause, {7, 7});
    timer.advance(250);
    EXPECT_TRUE(CMgTipWnd::Window()->isVisible());
    EXPECT_EQ(CMgTipWnd::Text(), QStringLiteral("暫停(F6)"));
}

// ---- the intro -------------------------------------------------------------------------

class IntroTest : public ToolBarTest {
protected:
    // Ticks every millisecond for `ms`.
    void run(uint32_t ms)
    {
        // The clock moves before each tick, so run(50) right after StartIntro() ticks last at
        // exactly 50 ms. Steps of 1 ms hit every frame start exactly, which the frame counts in
        // these tests depend on.
        for (uint32_t i = 0; i < ms; ++i) {
            clock.advance(1);
            bar->Intro()->Tick();
        }
    }
    bool anyButtonVisible() const
    {
        // The separators count as well, since they stay hidden and appear together with the
        // buttons.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 &bar->m_btnNew, &bar->m_btnPause, &bar->m_btnStop, &bar->m_btnRecords,
                 &bar->m_btnHelp, &bar->m_btnAbout, &bar->m_btnExit, &bar->m_sep1, &bar->m_sep2})
            if (w->isVisible())
                return true;
        return false;
    }
    // A member, so it is in place before SetUp creates the bar and is still there when TearDown
    // deletes it.
    platform::ScopedTestClock clock;
};

TEST_F(IntroTest, PicturesSlideOutFromTheFirstButtonAndArriveWithinFifteenFrames)
{
    bar->StartIntro();
    EXPECT_EQ(bar->m_nIntroState, kAnimRunning);
    // One millisecond short of the 50 ms start delay.
    run(49);
    EXPECT_FALSE(bar->Intro()->HasStrip());
    run(1); // 50 ms: the first frame, everything stacked on the first button's picture
    ASSERT_TRUE(bar->Intro()->HasStrip());
    EXPECT_EQ(bar->Intro()->StripOrigin(), QPoint(5, 4));
    // From the first button's left edge at 5 to the exit button's right edge at 259.
    EXPECT_EQ(bar->Intro()->Strip().size(), QSize(254, 30));
    EXPECT_EQ(bar->Intro()->Strip().pixel(12, 12), colourOf(133).rgb()) // exit drawn last
        << saveActual(bar->Intro()->Strip(), "intro_frame0");

    // The places where the seven buttons stand, without the separators.
    const int targets[7] = {5, 39, 73, 115, 149, 183, 225};
    // A step is a fifteenth of the target itself, not of the distance from 5, so pictures arrive a
    // little early. Exit moves 15 a frame: after 14 moves it is at 5 + 210 = 215, and the
    // fifteenth would give 230, which is held at 225. The first picture starts on its target and
    // never moves.
    const double steps[7] = {5 / 15.0, 39 / 15.0, 73 / 15.0, 115 / 15.0,
                             149 / 15.0, 183 / 15.0, 225 / 15.0};
    std::vector<double> expected(7, 5.0);
    for (int frame = 1; frame <= 16; ++frame) {
        for (int i = 0; i < 7; ++i) { // the move of the frame just drawn
            if (expected[i] != targets[i]) {
                const double sum = expected[i] + steps[i];
                // The sum is compared without its fraction but kept with it. For target 39 and
                // step 2.6, 13 moves give 38.8, which counts as 38 and stays; the next gives 41.4
                // and becomes 39.
                expected[i] = static_cast<int>(sum) >= targets[i] ? targets[i] : sum;
            }
        }
        for (int i = 0; i < 7; ++i)
            EXPECT_DOUBLE_EQ(bar->Intro()->Slides()[i].x, expected[i]) << frame << " " << i;
        // One frame of 16 ms: the next picture is drawn and the next move made.
        run(16);
    }
    // Exact equality holds because arrival stores the target itself instead of a sum of fractions.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(bar->Intro()->Slides()[i].x, targets[i]);
    // Arrived pictures stand exactly on their buttons' own pictures.
    const QImage& strip = bar->Intro()->Strip();
    EXPECT_EQ(strip.pixel(225 + 12, 12), colourOf(133).rgb()) << saveActual(strip, "intro_arrived");
    EXPECT_EQ(strip.pixel(115 + 12, 12), colourOf(135).rgb()) << saveActual(strip, "intro_arrived");
    // Arrival is not the end: the real buttons stay hidden until the intro finishes.
    EXPECT_FALSE(anyButtonVisible());
}

TEST_F(IntroTest, EndsOnlyAfter1850MsThenShowsTheButtonsAndPostsTheStart)
{
    bar->StartIntro();
    run(50); // first frame at t0
    ASSERT_NE(bar->Intro()->SplashWindow(), nullptr);
    // The splash window covers exactly the picture window's rectangle.
    EXPECT_EQ(bar->Intro()->SplashWindow()->geometry(), QRect(0, 36, 400, 300));
    // 115 frames of 16 ms make 1840.
    run(1840); // frame 115 at t0 + 1840: all arrived long ago, but too early to end
    EXPECT_EQ(bar->m_nIntroState, kAnimRunning);
    EXPECT_FALSE(anyButtonVisible());
    EXPECT_EQ(main.flushStarts(), 0);
    // t0 + 1855 is past 1850 ms, but no frame starts there, and the end is only decided at a frame
    // start.
    run(15);
    EXPECT_EQ(bar->m_nIntroState, kAnimRunning);
    run(1); // t0 + 1856: the first frame start at or after 1850 ms
    EXPECT_EQ(bar->m_nIntroState, kAnimIdle);
    for (QWidget* w : std::initializer_list<QWidget*>{
             &bar->m_btnNew, &bar->m_btnPause, &bar->m_btnStop, &bar->m_btnRecords,
             &bar->m_btnHelp, &bar->m_btnAbout, &bar->m_btnExit, &bar->m_sep1, &bar->m_sep2})
        EXPECT_TRUE(w->isVisible());
    // The strip and the splash window go in the same tick that shows the buttons.
    EXPECT_FALSE(bar->Intro()->HasStrip());
    EXPECT_EQ(bar->Intro()->SplashWindow(), nullptr);
    EXPECT_EQ(main.flushStarts(), 1);
    // Ticking on after the end must post nothing more; the total stays at 1.
    run(1000);
    EXPECT_EQ(main.flushStarts(), 1); // once
}

TEST_F(IntroTest, SplashShakesAndIsRecomposedEverySecondFrame)
{
    bar->StartIntro();
    run(50);
    const QImage frame0 = bar->Intro()->Splash();
    EXPECT_EQ(frame0.size(), QSize(400, 300));
    // The white splash lies on top, near the centre: x 113..117, y 107..111.
    const QRect white = boundsOf(frame0, colourOf(159));
    // Centred, the 170-pixel picture starts at (400 - 170) / 2 = 115, and the shake moves it by up
    // to 2 either way. The further 2 is there because the picture's coloured part is taken to
    // begin two pixels inside it.
    EXPECT_GE(white.left(), 113 + 2) << saveActual(frame0, "intro_splash");
    EXPECT_LE(white.left(), 117 + 2) << saveActual(frame0, "intro_splash");
    EXPECT_GE(white.top(), 107 + 2) << saveActual(frame0, "intro_splash");
    EXPECT_LE(white.top(), 111 + 2) << saveActual(frame0, "intro_splash");
    // Black wherever no splash picture lies.
    EXPECT_EQ(frame0.pixel(0, 0), qRgb(0, 0, 0));
    run(16);
    EXPECT_EQ(bar->Intro()->Splash(), frame0); // odd frame: unchanged
    bool moved = false;
    // Two frames a turn, so each turn includes one new composition. One of them may land where the
    // first did, hence the repeated tries. Twenty turns take 640 ms, well short of the intro's
    // end.
    for (int i = 0; i < 20 && !moved; ++i) {
        run(32);
        moved = bar->Intro()->Splash() != frame0;
    }
    EXPECT_TRUE(moved);
}

TEST_F(IntroTest, ADisabledButtonSlidesInWithItsDisabledPicture)
{
    // Set before the intro starts, so that the strip has to take account of it.
    bar->m_btnPause.setEnabled(false);
    bar->m_btnStop.setEnabled(false);
    bar->StartIntro();
    // Frame 15, drawn after fifteen moves, when all pictures are on their targets and none covers
    // another.
    run(50 + 16 * 15);
    const QImage& strip = bar->Intro()->Strip();
    EXPECT_EQ(strip.pixel(39 + 12, 12), colourOf(146).rgb()) << saveActual(strip, "intro_disabled");
    EXPECT_EQ(strip.pixel(73 + 12, 12), colourOf(144).rgb()) << saveActual(strip, "intro_disabled");
    EXPECT_EQ(strip.pixel(5 + 12, 12), colourOf(139).rgb()) << saveActual(strip, "intro_disabled");
}

TEST_F(IntroTest, BarDestroyedDuringTheIntroStopsItAndPostsNothing)
{
    // At 10 ms neither strip nor splash window exists yet; at 300 ms both do, and the bar has to
    // remove them.
    for (uint32_t at : {10u, 300u}) { // in the start delay, and mid-slide
        SCOPED_TRACE(testing::Message() << "destroyed at " << at << " ms");
        // A window and bar of its own, so that the fixture's bar is left for TearDown to delete.
        MainWindow window;
        window.resize(400, 336);
        auto* doomed = new CMgToolBar;
        ASSERT_TRUE(doomed->Create(&window, CMgToolBar::kBarId, CMgToolBar::kAlignTop));
        // Declared after window, so it is destroyed first and the window does not try to delete
        // it.
        QWidget view(&window);
        view.setGeometry(0, 36, 400, 300);
        doomed->SetPictureWindow(&view);
        window.show();
        doomed->StartIntro();
        for (uint32_t i = 0; i < at; ++i) {
            clock.advance(1);
            doomed->Intro()->Tick();
        }
        EXPECT_EQ(doomed->m_nIntroState, kAnimRunning);
        EXPECT_FALSE(doomed->m_btnNew.isVisible());
        delete doomed;
        // Only the view is left: the splash window went with the intro.
        EXPECT_EQ(window.findChildren<QWidget*>().size(), 1) << at;
        // Well beyond the 1850 ms at which a living intro would have posted its start.
        clock.advance(3000);
        EXPECT_EQ(window.flushStarts(), 0) << at;
    }
}

} // namespace

#include "cmg_tool_bar_test.moc"
