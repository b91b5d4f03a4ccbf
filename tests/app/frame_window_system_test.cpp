// What the window system tells the frame: its move loop (a drag of the title bar) pauses a run
// or freezes the title until the button is released and the moves have stopped, whatever
// happens to the focus meanwhile; palette messages reach the game's 8-bit path.
#include "app/cmg_frame.h"
#include "framework/mg_context.h"
#include "media/palette.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/qt/posted_events.h"
#include "platform/system_palette.h"
#include "support/started_frame.h"

#include <QCoreApplication>
#include <QMoveEvent>

#include <gtest/gtest.h>

namespace {

class FrameMoveLoopTest : public test::StartedFrameTest {
protected:
    void SetUp() override
    {
        StartedFrameTest::SetUp();
        platform::setCursorControl(&cursor);
    }
    void TearDown() override
    {
        platform::setCursorControl(nullptr);
        StartedFrameTest::TearDown();
    }
    // The window manager moves the frame, as it does while a drag of the title bar lasts.
    void moveByWindowManager()
    {
        QMoveEvent event(QPoint(40 + ++moves, 30), QPoint(40, 30));
        QCoreApplication::sendEvent(frame, &event);
    }
    // The drag ends: the button comes up and no move follows.
    void release()
    {
        cursor.setButtonHeld(false);
        clock.advance(CMgFrame::kMoveLoopQuietMs);
        frame->CheckMoveLoop();
    }

    platform::ScopedTestClock clock{100000};
    platform::FakeCursor cursor;
    int moves = 0;
};

TEST_F(FrameMoveLoopTest, DragPausesARunUntilTheButtonIsReleased)
{
    frame->SetRunState(kRequestStart);
    moveByWindowManager(); // no button held: placed, not dragged
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    cursor.setButtonHeld(true);
    moveByWindowManager();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_FALSE(frame->IsStepping());

    clock.advance(5000); // held still, the button down
    frame->CheckMoveLoop();
    moveByWindowManager();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);

    cursor.setButtonHeld(false);
    clock.advance(CMgFrame::kMoveLoopQuietMs - 1); // a last move may still come
    frame->CheckMoveLoop();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    clock.advance(1);
    frame->CheckMoveLoop();
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_TRUE(frame->IsStepping());
}

TEST_F(FrameMoveLoopTest, DragFreezesTheTitleAndLeavesAPlayersPauseAlone)
{
    cursor.setButtonHeld(true);
    moveByWindowManager();
    EXPECT_EQ(g_mg.stopped, 1);
    release();
    EXPECT_EQ(g_mg.stopped, 0);

    frame->SetRunState(kRequestStart);
    frame->SetRunState(kRequestTogglePause);
    cursor.setButtonHeld(true);
    moveByWindowManager();
    release();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
}

TEST_F(FrameMoveLoopTest, FocusChangesDuringTheDragAreHandledAfterIt)
{
    struct Case {
        const char* name;
        std::vector<bool> focus; // activation changes while the drag lasts
        bool activeAtEnd;
        int stateAfter;
    };
    const Case cases[] = {
        {"focus kept", {}, true, kRunRunning},
        {"focus taken and given back", {false, true}, true, kRunRunning},
        {"focus taken", {false}, false, kRunPaused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame->SetRunState(kRequestStart);
        cursor.setButtonHeld(true);
        moveByWindowManager();
        for (bool active : c.focus) {
            frame->OnActivateApp(active);
            EXPECT_EQ(frame->GetRunState(), kRunPaused);
        }
        release();
        EXPECT_EQ(frame->GetRunState(), c.stateAfter);
        // Once the program is active again a run paused by the focus loss resumes.
        frame->OnActivateApp(true);
        EXPECT_EQ(frame->GetRunState(), kRunRunning);
        frame->SetRunState(kRequestStop);
    }
}

class FramePaletteTest : public test::StartedFrameTest {
protected:
    void SetUp() override
    {
        StartedFrameTest::SetUp();
        MgColorTableEntry table[256] = {};
        for (int i = 0; i < 256; ++i)
            table[i] = {uint8_t(i), 0, 0, 0}; // blue i
        klDrawMakePalette(table);
        g_mg.displayBits = 8;
        other.entries.fill({0, 200, 0, 0});
    }
    uint8_t blueAt100() const { return platform::systemPalette().entries()[100].blue; }
    // Another window realises a palette of its own; its message is still to come.
    void otherRealises()
    {
        platform::systemPalette().realize(other, &other);
        ASSERT_EQ(blueAt100(), 0);
    }

    platform::LogicalPalette other;
};

TEST_F(FramePaletteTest, AnotherWindowsPaletteIsFollowedByTheGamesAgain)
{
    otherRealises();
    QCoreApplication::sendPostedEvents(frame, platform::kEventPaletteChanged);
    EXPECT_EQ(blueAt100(), 100);
    // The game's own realisation changes nothing more: no further message.
    QCoreApplication::sendPostedEvents(frame, platform::kEventPaletteChanged);
    EXPECT_EQ(blueAt100(), 100);
}

TEST_F(FramePaletteTest, ActivationRealisesTheGamesPaletteAtEightBitsOnly)
{
    for (int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        g_mg.displayBits = uint8_t(depth);
        otherRealises();
        QCoreApplication::removePostedEvents(frame, platform::kEventPaletteChanged);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(frame, &activate);
        EXPECT_EQ(blueAt100(), depth == 8 ? 100 : 0);
    }
}

} // namespace
