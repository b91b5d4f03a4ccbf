// The toolbar inside the frame: the run buttons follow the run state (UpdateButtons and the
// idle pass's command-update rules), F6 toggles the pause button only while it is enabled,
// and button clicks reach the frame's commands.
#include "app/cmg_frame.h"
#include "framework/mg_context.h"
#include "framework/mg_task.h"
#include "platform/clock.h"
#include "platform/qt/posted_events.h"
#include "support/frame_access.h"
#include "support/started_frame.h"
#include "ui_test_support.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace uitest;

namespace {

// What the three run buttons show.
struct Look {
    bool newEnabled;
    bool pauseEnabled;
    int pauseCheck;
    bool stopEnabled;
    friend bool operator==(const Look&, const Look&) = default;
};

std::ostream& operator<<(std::ostream& out, const Look& l)
{
    return out << "new " << l.newEnabled << " pause " << l.pauseEnabled << "/" << l.pauseCheck
               << " stop " << l.stopEnabled;
}

const Look kStopped{true, false, 0, false};
const Look kRunning{false, true, 0, true};
const Look kPaused{false, true, 1, true};

class ToolbarFrameTest : public test::StartedFrameTest {
protected:
    Look look() const
    {
        const CMgToolBar& bar = frame->ToolBar();
        return {bar.m_btnNew.isEnabled(), bar.m_btnPause.isEnabled(), bar.m_btnPause.m_nCheck,
                bar.m_btnStop.isEnabled()};
    }

    platform::ScopedTestClock clock{100000};
};

TEST_F(ToolbarFrameTest, RunButtonsFollowTheRunState)
{
    EXPECT_EQ(look(), kStopped); // as created
    EXPECT_EQ(frame->ToolBar().height(), CMgFrame::kToolBarHeight);
    EXPECT_EQ(frame->ToolBar().width(), frame->width());
    const struct {
        int request;
        Look look;
    } steps[] = {
        {kRequestStart, kRunning},
        {kRequestTogglePause, kPaused},
        {kRequestTogglePause, kRunning},
        {kRequestTogglePause, kPaused},
        {kRequestStop, kStopped},
    };
    for (const auto& s : steps) {
        frame->SetRunState(s.request);
        EXPECT_EQ(look(), s.look) << "request " << s.request;
    }
}

TEST_F(ToolbarFrameTest, IdlePassRestoresTheRulesOfTheRunButtons)
{
    CMgToolBar& bar = frame->ToolBar();
    for (int state : {kRunStopped, kRunRunning, kRunPaused}) {
        CMgFrameTestAccess::RunState(*frame) = state;
        // Something left the buttons in the wrong look.
        bar.m_btnNew.setEnabled(state != kRunStopped);
        bar.m_btnStop.setEnabled(state == kRunStopped);
        bar.m_btnPause.setEnabled(state == kRunStopped);
        bar.m_btnPause.m_nCheck = state == kRunPaused ? 0 : 1;
        frame->UpdateCommandUi();
        const Look want = state == kRunStopped ? kStopped : state == kRunRunning ? kRunning : kPaused;
        EXPECT_EQ(look(), want) << "state " << state;
    }
    CMgFrameTestAccess::RunState(*frame) = kRunStopped;
}

TEST_F(ToolbarFrameTest, F6TogglesThePauseButtonOnlyWhileItIsEnabled)
{
    frame->OnCommand(kCmdTogglePause); // stopped: the button is disabled, nothing happens
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_EQ(look(), kStopped);

    frame->SetRunState(kRequestStart);
    frame->OnCommand(kCmdTogglePause);
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_EQ(look(), kPaused);
    frame->OnCommand(kCmdTogglePause);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_EQ(look(), kRunning);
}

TEST_F(ToolbarFrameTest, ToolbarClicksAreTheFramesCommands)
{
    showActive(frame);
    CMgToolBar& bar = frame->ToolBar();
    for (QWidget* w : std::initializer_list<QWidget*>{&bar.m_btnNew, &bar.m_btnPause, &bar.m_btnStop})
        w->show();
    auto click = [&](CFlexButton* b) {
        sendEnter(b, {5, 5});
        sendPress(b, {5, 5});
        sendRelease(b, {5, 5});
        QCoreApplication::sendPostedEvents(&bar, platform::kEventCommand);
    };
    click(&bar.m_btnNew);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    click(&bar.m_btnPause); // a check button: it checks itself, the frame agrees
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_EQ(look(), kPaused);
    click(&bar.m_btnPause);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_EQ(look(), kRunning);
    click(&bar.m_btnStop);
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_EQ(look(), kStopped);
}

} // namespace
