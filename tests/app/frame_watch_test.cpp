// Watching a kept ride in the frame: it runs as a ride with the "REPLAY" mark, adds no play
// time, and Esc or a press on the picture ends it (the game goes on at the title, the press
// is no click of a ride); no watch cuts a ride short; a file that cannot be watched is
// refused with a message saying why. A replay another copy passes on is watched at once at
// the title, and otherwise waits -- for a ride, a watch, a dialog, a drag or the start-up under
// way to end -- and is then watched; while it waits, its mark lies over the picture.
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "platform/clock.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"
#include "support/fake_ranking_server.h"
#include "support/frame_access.h"
#include "support/recorders.h"
#include "support/started_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>

namespace {

using platform::WindowMessage;

class FrameWatchTest : public test::StartedFrameTest {
protected:
    Replay ride = replaytest::BotRide(replaytest::BotPlan{});
    platform::ScopedTestClock clock{100000};
};

TEST_F(FrameWatchTest, AWatchedRideRunsWithTheMarkAndAddsNoPlayTime)
{
    ASSERT_TRUE(frame->WatchReplay(ride));
    EXPECT_TRUE(frame->IsWatching());
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_TRUE(frame->View()->Marks().replay);
    clock.advance(7'000);
    frame->OnCommand(kCmdExit); // Esc
    EXPECT_FALSE(frame->IsDestroyed()) << "Esc ends the watch, not the game";
    EXPECT_FALSE(frame->IsWatching());
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_FALSE(frame->View()->Marks().replay);
    EXPECT_EQ(frame->Record().totalPlayMs, 0u);

    // The next run is the player's again and counts.
    frame->SetRunState(kRequestStart);
    clock.advance(1'000);
    frame->SetRunState(kRequestStop);
    EXPECT_EQ(frame->Record().totalPlayMs, 1'000u);
}

TEST_F(FrameWatchTest, APressOnThePictureEndsTheWatchWithoutCounting)
{
    ASSERT_TRUE(frame->WatchReplay(ride));
    frame->View()->WindowProc(WindowMessage::RightButtonDown, 10, 10);
    EXPECT_FALSE(frame->IsWatching());
    EXPECT_EQ(frame->GetRunState(), kRunStopped);
    EXPECT_EQ(frame->Record().totalClicks, 0u);
    frame->View()->WindowProc(WindowMessage::LeftButtonDown, 10, 10);
    EXPECT_EQ(frame->GetRunState(), kRunRunning) << "the next press starts a ride";
    EXPECT_EQ(frame->Record().totalClicks, 1u);
}

TEST_F(FrameWatchTest, NoWatchCutsARideShort)
{
    frame->SetRunState(kRequestStart);
    EXPECT_FALSE(frame->WatchReplay(ride));
    EXPECT_FALSE(frame->IsWatching());
    for (bool watchable : frame->WatchableRows().watchable)
        EXPECT_FALSE(watchable);
}

TEST_F(FrameWatchTest, AFileThatCannotBeWatchedIsRefusedWithTheReason)
{
    test::MessageBoxRecorder boxes;
    QTemporaryDir dir;
    std::vector<uint8_t> bytes = WriteReplay(ride);
    bytes[4] = 2; // a newer format
    const QString path = dir.filePath("newer.replay");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    file.close();

    testing::internal::CaptureStderr();
    frame->WatchReplayFile(path.toStdString());
    frame->WatchReplayFile(dir.filePath("missing.replay").toStdString());
    const std::string told = testing::internal::GetCapturedStderr();
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_NE(boxes.boxes[0].text.find("made by a newer version of the game"), std::string::npos)
        << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[1].text.find("missing.replay"), std::string::npos);
    EXPECT_NE(told.find("cannot watch"), std::string::npos);
    EXPECT_FALSE(frame->IsWatching());
    EXPECT_EQ(frame->GetRunState(), kRunStopped);

    bytes[4] = 1;
    QFile good(dir.filePath("good.replay"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
    good.close();
    frame->WatchReplayFile(good.fileName().toStdString());
    EXPECT_TRUE(frame->IsWatching());
}

// A later copy's --replay, as the instance guard hands it to the frame.
class FramePassedOnTest : public FrameWatchTest {
protected:
    std::string Kept(const char* name, const Replay& replay)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const std::vector<uint8_t> bytes = WriteReplay(replay);
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        return path.toStdString();
    }
    // A ranking server's answer with a replay's bytes.
    static QByteArray ServedReplay(const Replay& replay)
    {
        const std::vector<uint8_t> bytes = WriteReplay(replay);
        return test::HttpAnswer("200 OK", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                     qsizetype(bytes.size())));
    }
    // What the event loop does next: the frame watches what waits from there.
    static void Settle() { QCoreApplication::sendPostedEvents(); }

    QTemporaryDir dir;
    test::MessageBoxRecorder boxes;
};

TEST_F(FramePassedOnTest, ItIsWatchedAtOnceAtTheTitleAndAfterWhatIsUnderWayOtherwise)
{
    const struct {
        const char* name;
        std::function<void(CMgFrame*, const Replay&)> busy; // nullptr: at the title
        std::function<void(CMgFrame*)> end;
    } cases[] = {
        {"at the title", nullptr, nullptr},
        {"a ride under way", [](CMgFrame* f, const Replay&) { f->SetRunState(kRequestStart); },
         [](CMgFrame* f) { f->SetRunState(kRequestStop); }},
        {"a ride paused",
         [](CMgFrame* f, const Replay&) {
             f->SetRunState(kRequestStart);
             f->TogglePauseButton();
         },
         [](CMgFrame* f) { f->OnCommand(kCmdStop); }},
        {"a dialog open at the title", [](CMgFrame* f, const Replay&) { f->SuspendForModal(); },
         [](CMgFrame* f) { f->ResumeAfterModal(); }},
        {"another replay watched", [](CMgFrame* f, const Replay& r) { f->WatchReplay(r); },
         [](CMgFrame* f) { f->EndWatching(); }},
        {"a drag of the window", [](CMgFrame* f, const Replay&) { f->EnterMoveLoop(); },
         [this](CMgFrame* f) {
             clock.advance(CMgFrame::kMoveLoopQuietMs);
             f->CheckMoveLoop();
         }},
        {"the start-up", [](CMgFrame* f, const Replay&) { CMgFrameTestAccess::Started(*f) = 0; },
         [](CMgFrame* f) { CMgFrameTestAccess::FinishStart(*f); }},
    };
    replaytest::BotPlan otherPlan;
    otherPlan.rideMs = 4'000;
    const Replay other = replaytest::BotRide(otherPlan);
    const std::string path = Kept("passed on.replay", ride);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.busy)
            c.busy(frame, other);
        const int runState = frame->GetRunState();
        const bool watchedBefore = frame->View()->Marks().replay;
        EXPECT_EQ(frame->WatchWhenFree(path), c.busy == nullptr);
        EXPECT_EQ(frame->View()->Marks().waiting, c.busy != nullptr) << "no mark at the title";
        Settle();
        if (c.busy) {
            EXPECT_EQ(frame->GetRunState(), runState) << "what was under way goes on";
            EXPECT_TRUE(frame->View()->Marks().waiting);
            EXPECT_EQ(frame->View()->Marks().replay, watchedBefore) << "the waiting one is not";
            c.end(frame);
            Settle();
        }
        // What was under way has ended, so a watch going now is the one passed on.
        EXPECT_TRUE(frame->IsWatching());
        EXPECT_FALSE(frame->View()->Marks().waiting) << "the mark goes as the watch begins";
        EXPECT_TRUE(boxes.boxes.empty());
        frame->EndWatching();
        Settle();
        EXPECT_FALSE(frame->IsWatching()) << "it was watched once";
    }
}

TEST_F(FramePassedOnTest, TheLatestRequestReplacesOneStillWaiting)
{
    bool markWithTheBox = true;
    platform::setMessageBoxHandler([&](const platform::MessageBoxRequest& r) {
        boxes.boxes.push_back(r);
        markWithTheBox = frame->View()->Marks().waiting;
    });
    frame->SetRunState(kRequestStart);
    EXPECT_FALSE(frame->WatchWhenFree(Kept("first.replay", ride)));
    EXPECT_FALSE(frame->WatchWhenFree(dir.filePath("second.replay").toStdString()));
    EXPECT_TRUE(frame->View()->Marks().waiting) << "one still waits";
    frame->SetRunState(kRequestStop);
    Settle();
    ASSERT_EQ(boxes.boxes.size(), 1u) << "only the latest is tried";
    EXPECT_NE(boxes.boxes[0].text.find("second.replay"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_FALSE(markWithTheBox) << "a refused replay's mark goes before its message";
    EXPECT_FALSE(frame->IsWatching());
    Settle();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(frame->View()->Marks().waiting);
}

// The request's own try comes before the ride's result here, as it does when the ride
// ends in the step right after the request came.
TEST_F(FramePassedOnTest, APlacedRideHasItsNameEntryBeforeTheWatch)
{
    frame->SetRunState(kRequestStart);
    EXPECT_FALSE(frame->WatchWhenFree(Kept("passed on.replay", ride)));
    // The ride ends as the game ends it: the result, then the stop.
    frame->ReportResult("  3.200", 3200);
    frame->SetRunState(kRequestStop);
    bool watchingDuringTheDialog = true;
    int dialogs = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++dialogs;
            watchingDuringTheDialog = frame->IsWatching();
            modal->close();
        }
    });
    closer.start(10);
    Settle();
    closer.stop();
    EXPECT_EQ(dialogs, 1) << "the name entry";
    EXPECT_FALSE(watchingDuringTheDialog);
    EXPECT_STREQ(frame->Record().ranking[0].timeText, "  3.200");
    Settle();
    EXPECT_TRUE(frame->IsWatching());
}

TEST_F(FramePassedOnTest, ARideThatDoesNotPlaceIsFollowedByTheWatch)
{
    for (RankEntry& entry : CMgFrameTestAccess::Record(*frame).ranking) {
        std::strcpy(entry.timeText, " 50.000");
        entry.timeMs = 50000;
    }
    frame->SetRunState(kRequestStart);
    EXPECT_FALSE(frame->WatchWhenFree(Kept("passed on.replay", ride)));
    frame->ReportResult("  3.200", 3200);
    frame->SetRunState(kRequestStop);
    Settle();
    Settle();
    EXPECT_TRUE(frame->IsWatching());
}

TEST_F(FramePassedOnTest, AReplayFetchedWhileARideBeganWaitsForTheRideToEnd)
{
    test::FakeRankingServer server(ServedReplay(ride));
    EXPECT_TRUE(frame->WatchWhenFree(server.Url()));
    Settle(); // the fetch begins; the player starts a ride before its answer is in
    frame->SetRunState(kRequestStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CMgFrameTestAccess::FetchedReplayWaits(*frame); }, 5000));
    EXPECT_FALSE(frame->IsWatching());
    EXPECT_EQ(frame->GetRunState(), kRunRunning);
    EXPECT_TRUE(frame->View()->Marks().waiting);
    frame->SetRunState(kRequestStop);
    Settle();
    EXPECT_TRUE(frame->IsWatching());
    EXPECT_FALSE(frame->View()->Marks().waiting);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A URL passed on during a ride is fetched at once, so the watch can begin as the ride ends.
TEST_F(FramePassedOnTest, AURLPassedOnDuringARideIsFetchedDuringIt)
{
    test::FakeRankingServer server(ServedReplay(ride));
    frame->SetRunState(kRequestStart);
    EXPECT_FALSE(frame->WatchWhenFree(server.Url()));
    EXPECT_TRUE(frame->View()->Marks().waiting);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CMgFrameTestAccess::FetchedReplayWaits(*frame); }, 5000))
        << "the fetch waited for the ride to end";
    EXPECT_FALSE(server.request.isEmpty());
    EXPECT_EQ(frame->GetRunState(), kRunRunning) << "the ride goes on";
    EXPECT_FALSE(frame->IsWatching());
    frame->SetRunState(kRequestStop);
    Settle();
    EXPECT_TRUE(frame->IsWatching());
    EXPECT_FALSE(frame->View()->Marks().waiting);
    EXPECT_TRUE(boxes.boxes.empty());
}

// A fetch is a request waiting too: its mark shows while it is under way, and a failure that
// comes during a ride is told only after it, with no box stopping the ride.
TEST_F(FramePassedOnTest, AFetchThatFailsDuringARideIsRefusedAfterIt)
{
    test::FakeRankingServer server(test::HttpAnswer("404 Not Found", "no such ride"));
    EXPECT_TRUE(frame->WatchWhenFree(server.Url()));
    Settle();
    EXPECT_TRUE(frame->View()->Marks().waiting) << "the fetch is under way";
    frame->SetRunState(kRequestStart);
    ASSERT_TRUE(QTest::qWaitFor([&] { return CMgFrameTestAccess::FetchedReplayWaits(*frame); }, 5000));
    EXPECT_TRUE(boxes.boxes.empty()) << "no message during the ride";
    EXPECT_EQ(frame->GetRunState(), kRunRunning) << "the ride is not paused";
    EXPECT_TRUE(frame->View()->Marks().waiting);
    frame->SetRunState(kRequestStop);
    Settle();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("404"), std::string::npos) << boxes.boxes[0].text;
    EXPECT_FALSE(frame->View()->Marks().waiting);
    EXPECT_FALSE(frame->IsWatching());
}

// A later request replaces a fetch still under way: its answer, when it comes, is dropped.
TEST_F(FramePassedOnTest, AFetchReplacedByALaterRequestIsNotWatched)
{
    test::FakeRankingServer server(ServedReplay(ride));
    EXPECT_TRUE(frame->WatchWhenFree(server.Url()));
    Settle(); // the fetch begins
    replaytest::BotPlan otherPlan;
    otherPlan.rideMs = 4'000;
    const Replay other = replaytest::BotRide(otherPlan);
    EXPECT_TRUE(frame->WatchWhenFree(Kept("later.replay", other)));
    Settle();
    ASSERT_TRUE(frame->IsWatching());
    frame->EndWatching();
    // The first fetch is answered at once; the game stays at the title.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.request.isEmpty(); }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return frame->IsWatching(); }, 1000))
        << "the replaced request was watched after all";
    EXPECT_FALSE(CMgFrameTestAccess::FetchedReplayWaits(*frame));
    EXPECT_FALSE(frame->View()->Marks().waiting);
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
