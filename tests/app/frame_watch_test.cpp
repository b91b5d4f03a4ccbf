// Watching a kept ride in the frame: it runs as a ride with the "REPLAY" mark, adds no play
// time, and Esc or a press on the picture ends it (the game goes on at the title, the press
// is no click of a ride); no watch cuts a ride short; a file that cannot be watched is
// refused with a message saying why.
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "platform/clock.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"
#include "support/frame_access.h"
#include "support/recorders.h"
#include "support/started_frame.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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

} // namespace
