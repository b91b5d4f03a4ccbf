// The run loop steps a started, active game whenever the millisecond clock has moved on,
// never twice in one reading; it runs the three idle rounds after each idle-worthy message
// and ends with the quit message's code.
#include "app/cmg_app.h"
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "platform/clock.h"
#include "support/frame_access.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

class CountingGame : public CMgGame {
public:
    std::vector<uint32_t> steps; // clock reading of every advancing step
    void GetInfo(MgGameInfo* info) override
    {
        info->title = "test";
        info->code = "TEST";
        info->width = 400;
        info->height = 300;
    }
    int Init() override { return 0; }
    int Shutdown() override { return 1; }
    int Step(int advance) override
    {
        if (advance)
            steps.push_back(platform::nowMs());
        return 1;
    }
    int OnMessage(const platform::MessageRecord*) override { return 1; }
    void OnStart() override {}
    void Stop(int) override {}
    void ResetClock() override {}
};

class RecordingApp : public CMgApp {
public:
    std::vector<long> rounds;
    int OnIdle(long count) override
    {
        rounds.push_back(count);
        return CMgApp::OnIdle(count);
    }
};

class RunLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<CountingGame>();
        game = owned.get();
        frame = new CMgFrame(std::move(owned));
        app.AdoptMainFrame(frame);
    }

    // Runs the loop for about `ms` real milliseconds, then quits with `code`.
    int runFor(int ms, int code = 0)
    {
        QTimer::singleShot(ms, &app, [this, code] { app.PostQuitMessage(code); });
        return app.Run();
    }

    RecordingApp app;
    CMgFrame* frame = nullptr;
    CountingGame* game = nullptr;
};

TEST_F(RunLoopTest, QuitMessageCodeIsTheResult)
{
    app.PostQuitMessage(7);
    EXPECT_EQ(app.Run(), 7);
}

TEST_F(RunLoopTest, NoStepBeforeTheStartOrWhileInactive)
{
    runFor(60);
    EXPECT_TRUE(game->steps.empty());
    CMgFrameTestAccess::Started(*frame) = 1;
    CMgFrameTestAccess::Active(*frame) = 0;
    runFor(60);
    EXPECT_TRUE(game->steps.empty());
}

TEST_F(RunLoopTest, StepsOnceForEveryMillisecondReading)
{
    CMgFrameTestAccess::Started(*frame) = 1;
    CMgFrameTestAccess::Active(*frame) = 1;
    runFor(200);
    ASSERT_GT(game->steps.size(), 100u); // about one a millisecond
    for (size_t i = 1; i < game->steps.size(); ++i)
        ASSERT_LT(game->steps[i - 1], game->steps[i]) << "two steps in one reading at " << i;
}

TEST_F(RunLoopTest, StepIntervalSpacesTheSteps)
{
    CMgFrameTestAccess::Started(*frame) = 1;
    CMgFrameTestAccess::Active(*frame) = 1;
    frame->SetStepInterval(10);
    runFor(200);
    ASSERT_GT(game->steps.size(), 5u);
    for (size_t i = 1; i < game->steps.size(); ++i)
        ASSERT_GT(game->steps[i] - game->steps[i - 1], 10u);
}

TEST_F(RunLoopTest, IdleRoundsRunOnceAfterEachIdleWorthyMessage)
{
    runFor(50);
    EXPECT_EQ(app.rounds, (std::vector<long>{0, 1, 2}));

    // The same mouse position twice: only the first move starts new idle rounds.
    frame->show();
    runFor(20); // the rounds after showing the window
    app.rounds.clear();
    const QPointF at(20, 20);
    QTimer::singleShot(10, &app, [&] {
        QMouseEvent move(QEvent::MouseMove, at, frame->View()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame->View(), &move);
    });
    QTimer::singleShot(30, &app, [&] {
        QMouseEvent move(QEvent::MouseMove, at, frame->View()->mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame->View(), &move);
    });
    runFor(60);
    // The rounds at the loop's start, then those after the first move only.
    EXPECT_EQ(app.rounds, (std::vector<long>{0, 1, 2, 0, 1, 2}));
    frame->hide();
}

} // namespace
