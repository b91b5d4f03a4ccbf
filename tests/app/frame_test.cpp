// The frame's run state: starting, pausing and stopping by command, click, deactivation and
// modal actions, with the play time leaving pauses out and clicks counted by the run state.
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "framework/mg_context.h"
#include "framework/mg_task.h"
#include "media/draw_init.h"
#include "platform/clock.h"
#include "platform/display_device.h"
#include "platform/qt/posted_events.h"
#include "support/frame_access.h"
#include "support/recorders.h"

#include "support/started_frame.h"

#include <QApplication>
#include <QChildEvent>
#include <QDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using platform::WindowMessage;

class FrameTest : public test::StartedFrameTest {
protected:
    void press(WindowMessage m) { frame->View()->WindowProc(m, 10, 10); }

    platform::ScopedTestClock clock{100000};
};

TEST_F(FrameTest, RunStateFollowsTheRequestTable)
{
    struct Step {
        int request;
        int state;
    };
    const Step steps[] = {
        {kRequestTogglePause, kRunStopped}, // pause while stopped: nothing
        {kRequestStop, kRunStopped},
        {kRequestStart, kRunRunning},
        {kRequestStart, kRunRunning},
        {kRequestTogglePause, kRunPaused},
        {kRequestStart, kRunPaused},
        {kRequestTogglePause, kRunRunning},
        {7, kRunRunning},
        {kRequestStop, kRunStopped},
    };
    for (const Step& s : steps) {
        frame->SetRunState(s.request);
        EXPECT_EQ(frame->GetRunState(), s.state) << "request " << s.request;
    }
}

TEST_F(FrameTest, PlayTimeLeavesPausesOut)
{
    frame->SetRunState(kRequestStart);
    clock.advance(10000);
    frame->SetRunState(kRequestTogglePause);
    EXPECT_EQ(g_mg.stopped, 1);
    clock.advance(5000);
    frame->SetRunState(kRequestTogglePause);
    EXPECT_EQ(g_mg.stopped, 0);
    clock.advance(3000);
    frame->SetRunState(kRequestStop);
    EXPECT_EQ(frame->Record().totalPlayMs, 13000u);
}

TEST_F(FrameTest, StopWhilePausedLeavesThePauseInProgressOut)
{
    CMgFrameTestAccess::Record(*frame).totalPlayMs = 500;
    frame->SetRunState(kRequestStart);
    clock.advance(2000);
    frame->SetRunState(kRequestTogglePause);
    clock.advance(60000);
    frame->OnCommand(kCmdStop);
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_EQ(frame->Record().totalPlayMs, 2500u);
    EXPECT_EQ(g_mg.stopped, 0); // the clock was unfrozen first
}

TEST_F(FrameTest, PressesStartAndCountByRunState)
{
    press(WindowMessage::LeftButtonDown); // stopped: starts a run, counts
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_EQ(frame->Record().totalClicks, 1u);
    press(WindowMessage::RightButtonDoubleClick); // running: counts
    press(WindowMessage::LeftButtonUp);           // releases never count
    EXPECT_EQ(frame->Record().totalClicks, 2u);
    frame->SetRunState(kRequestTogglePause);
    press(WindowMessage::RightButtonDown); // paused: neither counts nor resumes
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_EQ(frame->Record().totalClicks, 2u);
}

TEST_F(FrameTest, PressesBeforeTheStartMessageDoNothing)
{
    CMgFrameTestAccess::Started(*frame) = 0;
    press(WindowMessage::LeftButtonDown);
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_EQ(frame->Record().totalClicks, 0u);
}

TEST_F(FrameTest, ModalActionFreezesTheTitleAndPausesARun)
{
    frame->SuspendForModal(); // stopped: the clock freezes
    EXPECT_EQ(g_mg.stopped, 1);
    EXPECT_EQ(g_mg.cursorShown, 1);
    frame->ResumeAfterModal();
    EXPECT_EQ(g_mg.stopped, 0);

    frame->SetRunState(kRequestStart);
    frame->SuspendForModal(); // running: paused for the dialog
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    frame->ResumeAfterModal();
    EXPECT_EQ(frame->GetRunState(), kRunRunning);

    frame->SetRunState(kRequestTogglePause); // the player paused: stays paused
    frame->SuspendForModal();
    frame->ResumeAfterModal();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
}

TEST_F(FrameTest, DeactivationPausesARunAndActivationResumesIt)
{
    frame->SetRunState(kRequestStart);
    frame->OnActivateApp(false);
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_EQ(CMgFrameTestAccess::Active(*frame), 0);
    frame->OnActivateApp(true);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);

    frame->SetRunState(kRequestTogglePause); // paused by the player
    frame->OnActivateApp(false);
    frame->OnActivateApp(true);
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
}

TEST_F(FrameTest, ModalActionWhileInactiveResumesOnActivation)
{
    frame->SetRunState(kRequestStart);
    frame->SuspendForModal();
    CMgFrameTestAccess::Active(*frame) = 0; // the program lost the foreground during the dialog
    frame->ResumeAfterModal();
    EXPECT_EQ(frame->GetRunState(), kRunPaused);
    EXPECT_EQ(CMgFrameTestAccess::ResumeOnActivate(*frame), 1);
    frame->OnActivateApp(true);
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
}

TEST_F(FrameTest, ReportedResultArrivesAsAPostedMessage)
{
    frame->ReportResult("  1.234", 1234);
    EXPECT_EQ(CMgFrameTestAccess::ResultText(*frame), "  1.234");
    EXPECT_EQ(CMgFrameTestAccess::ResultMs(*frame), 1234u);
}

// Watches the frame for dialogs made as its children.
class ChildDialogWatcher : public QObject {
public:
    int dialogs = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded
            && qobject_cast<QDialog*>(static_cast<QChildEvent*>(event)->child()))
            ++dialogs;
        return false;
    }
};

TEST_F(FrameTest, ResultThatDoesNotPlaceBuildsNoNameDialog)
{
    for (RankEntry& entry : CMgFrameTestAccess::Record(*frame).ranking) {
        std::strcpy(entry.timeText, " 50.000");
        std::strcpy(entry.name, "Ann");
        entry.timeMs = 50000;
    }
    const MgInfoRecord before = frame->Record();
    ChildDialogWatcher watcher;
    frame->installEventFilter(&watcher);
    frame->ReportResult("  1.234", 1234);
    QCoreApplication::sendPostedEvents(frame);
    frame->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.dialogs, 0);
    EXPECT_EQ(std::memcmp(&before, &frame->Record(), sizeof before), 0);
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
}

} // namespace

namespace {

class RefusingDevice : public platform::SoftwareDisplayDevice {
public:
    bool setCooperativeLevel(platform::PictureWindow*) override { return false; }
};

TEST(FrameStartTest, DisplayFailureAtStartIsReportedOnceAndEndsTheProgram)
{
    g_mg = MgContext{};
    test::MessageBoxRecorder boxes;
    platform::setDisplayDeviceFactory([] { return std::make_unique<RefusingDevice>(); });
    QPointer<CMgFrame> frame = new CMgFrame;
    CMgFrameTestAccess::Info(*frame).usesArchive = 0;
    platform::postPlainEvent(frame, platform::kEventStartGame);
    QCoreApplication::sendPostedEvents(frame);
    platform::setDisplayDeviceFactory({});

    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "klDrawInit : can't set cooperative level");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->IsDestroyed());
    EXPECT_EQ(CMgFrameTestAccess::Started(*frame), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frame);
}

} // namespace
