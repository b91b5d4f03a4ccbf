// The run loop steps a started, active game when the game asks for a step (a game that does
// not say, every millisecond), never twice in one reading; between the rodeo game's ticks it
// sleeps, and the ticks keep their 16 ms grid and their pace, with input and without. It runs
// the three idle rounds after each idle-worthy message and ends with the quit message's code.
#include "app/cmg_app.h"
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "framework/mg_context.h"
#include "framework/mg_task.h"
#include "framework/tick_log.h"
#include "game/crodeo_game.h"
#include "platform/clock.h"
#include "support/frame_access.h"

#include "platform/keyboard.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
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

TEST_F(RunLoopTest, HeldKeysFollowTheKeyEventsOfAnyWidgetUntilTheProgramLosesTheKeyboard)
{
    const auto key = [&](QEvent::Type type, int code, bool repeat = false) {
        QKeyEvent event(type, code, Qt::NoModifier, QString(), repeat);
        QCoreApplication::sendEvent(frame->View(), &event);
    };
    struct Step {
        const char* what;
        QEvent::Type type;
        int code;
        bool repeat;
        bool held; // R afterwards
    };
    const Step steps[] = {
        {"R pressed", QEvent::KeyPress, Qt::Key_R, false, true},
        {"another key released", QEvent::KeyRelease, Qt::Key_S, false, true},
        {"R's repeated release", QEvent::KeyRelease, Qt::Key_R, true, true},
        {"R released", QEvent::KeyRelease, Qt::Key_R, false, false},
        {"R pressed again", QEvent::KeyPress, Qt::Key_R, false, true},
    };
    for (const Step& step : steps) {
        key(step.type, step.code, step.repeat);
        EXPECT_EQ(platform::isKeyHeld(platform::Key::R), step.held) << step.what;
    }
    // No release reaches us while another program has the keyboard.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    EXPECT_FALSE(platform::isKeyHeld(platform::Key::R));
}

// The rodeo game's own frame step (its set-up left out), with a task that counts ticks and
// presses, and a count of the loop's advancing steps.
int g_ticks = 0;
int g_pressTicks = 0;
void countTick()
{
    ++g_ticks;
    if (g_mg.leftPressed)
        ++g_pressTicks;
}
const MgStateFn kCountTable[] = {countTick, mgTaskEnd};

class StepCountingGame : public CRodeoGame {
public:
    int steps = 0;        // advancing steps
    int tickingSteps = 0; // advancing steps that ran at least one tick
    int Step(int advance) override
    {
        const int before = g_ticks;
        const int result = CRodeoGame::Step(advance);
        if (advance) {
            ++steps;
            tickingSteps += g_ticks != before;
        }
        return result;
    }
};

class TickPaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        auto owned = std::make_unique<StepCountingGame>();
        game = owned.get();
        frame = new CMgFrame(std::move(owned));
        mgSetGameSetUp(nullptr);
        ASSERT_EQ(game->Init(), 0);
        mgTaskCreate(kCountTable, 100, kTaskRuns, 4);
        CMgFrameTestAccess::Started(*frame) = 1;
        CMgFrameTestAccess::Active(*frame) = 1;
        app.AdoptMainFrame(frame);
        g_ticks = 0;
        g_pressTicks = 0;
        mgTickLogEnable(1000);
    }
    void TearDown() override { game->Shutdown(); }

    // Runs the loop for about `ms`; returns the ms the run took.
    uint32_t runFor(int ms)
    {
        const uint32_t start = platform::nowMs();
        QTimer::singleShot(ms, &app, [this] { app.PostQuitMessage(0); });
        app.Run();
        return platform::nowMs() - start;
    }

    // Every tick on the 16 ms grid from the first, none left out; as many as the run's length
    // holds; and the loop woke for them rather than catching up later or waking every ms.
    void expectTicksKeptPace(uint32_t ranMs, int extraSteps)
    {
        const auto& log = mgTickLogEntries();
        ASSERT_FALSE(log.empty());
        for (size_t i = 1; i < log.size(); ++i)
            ASSERT_EQ(log[i].dueMs - log[i - 1].dueMs, 16u) << "tick " << i;
        EXPECT_NEAR(double(g_ticks), ranMs / 16.0, 1.5);
        EXPECT_GE(game->tickingSteps, g_ticks * 6 / 10);
        EXPECT_LE(game->steps, g_ticks + extraSteps);
    }

    CMgApp app;
    CMgFrame* frame = nullptr;
    StepCountingGame* game = nullptr;
};

TEST_F(TickPaceTest, LoopSleepsBetweenTicksAndKeepsTheirPace)
{
    // Each round of the toolkit's dispatcher (a wait or a pump) announces itself once.
    int rounds = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &app,
                     [&rounds] { ++rounds; });
    const uint32_t ran = runFor(600);
    expectTicksKeptPace(ran, 3);
    // A tick costs one wait, which also pumps what the step queued. The bound leaves room for
    // the rounds that start and end the loop, and none for a second round in every tick.
    EXPECT_LT(rounds, g_ticks * 3 / 2);
}

TEST_F(TickPaceTest, InputWakesTheLoopAndTheTicksKeepTheirPace)
{
    frame->show();
    // A move and a press every 70 ms, posted as the window system delivers input.
    int presses = 0;
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, &app, [&] {
        const QPointF at(20 + presses % 50, 30);
        const QPointF global = frame->View()->mapToGlobal(at);
        QCoreApplication::postEvent(frame->View(), new QMouseEvent(QEvent::MouseMove, at, global,
                                                                   Qt::NoButton, Qt::NoButton,
                                                                   Qt::NoModifier));
        QCoreApplication::postEvent(frame->View(),
                                    new QMouseEvent(QEvent::MouseButtonPress, at, global,
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(frame->View(),
                                    new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        ++presses;
    });
    input.start(70);
    const uint32_t ran = runFor(600);
    input.stop();
    ASSERT_GT(presses, 3);
    // Each press is seen by one tick; the input adds steps, but the ticks keep their grid.
    EXPECT_LE(g_pressTicks, presses);
    EXPECT_GE(g_pressTicks, presses - 1); // the last may come after the last tick
    expectTicksKeptPace(ran, 3 * presses + 3);
    frame->hide();
}

} // namespace
