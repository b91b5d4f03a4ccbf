// The top ten's replays beside the record: a ride that places keeps its file in its row and
// the files below move down with their rows, the last one leaving; files of empty rows go at
// start; a file is watched only when its ride gives its row's time, and otherwise ignored
// and told, the row untouched.
#include "app/replay_shelf.h"
#include "platform/data_folder.h"
#include "replay/replay_writer.h"
#include "replay/ride_bot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

Replay RideOf(uint32_t rideMs)
{
    replaytest::BotPlan plan;
    plan.rideMs = rideMs;
    return replaytest::BotRide(plan);
}

// A record whose first `filled` rows hold the rides' times.
MgInfoRecord RecordOf(const std::vector<Replay>& rides)
{
    MgInfoRecord record{};
    for (size_t i = 0; i < rides.size(); ++i) {
        std::snprintf(record.ranking[i].timeText, sizeof record.ranking[i].timeText, "%7.3f",
                      rides[i].finalMs * 0.001);
        record.ranking[i].timeMs = rides[i].finalMs;
    }
    return record;
}

// Files as their marks: the ride time of each row's file, 0 for none.
std::vector<uint32_t> FileTimes(platform::MemoryDataFolder& folder)
{
    std::vector<uint32_t> times;
    for (int row = 0; row < kRankCount; ++row) {
        const auto it = folder.files.find(CReplayShelf::FileName(row));
        uint32_t ms = 0;
        if (it != folder.files.end())
            std::memcpy(&ms, it->second.data() + 36, 4); // the result's final time
        times.push_back(ms);
    }
    return times;
}

TEST(ReplayShelf, NamesOneFilePerRow)
{
    EXPECT_EQ(CReplayShelf::FileName(0), "top-01.replay");
    EXPECT_EQ(CReplayShelf::FileName(9), "top-10.replay");
}

TEST(ReplayShelf, FilesMoveDownWithTheirRowsAndTheLastLeaves)
{
    platform::ScopedReplayFolder folder;
    CReplayShelf shelf;
    std::vector<Replay> rides;
    for (int i = 0; i < kRankCount; ++i)
        rides.push_back(RideOf(1'000 + 300 * i));
    for (int row = 0; row < kRankCount; ++row)
        shelf.Place(row, false, &rides[row]);

    const Replay newcomer = RideOf(4'000);
    shelf.Place(3, true, &newcomer);
    const std::vector<uint32_t> times = FileTimes(folder);
    std::vector<uint32_t> expected;
    for (int row : {0, 1, 2})
        expected.push_back(rides[row].finalMs);
    expected.push_back(newcomer.finalMs);
    for (int row : {3, 4, 5, 6, 7, 8})
        expected.push_back(rides[row].finalMs);
    EXPECT_EQ(times, expected);

    // A ride without a replay leaves no other ride's file in its row.
    shelf.Place(0, true, nullptr);
    EXPECT_EQ(FileTimes(folder)[0], 0u);
    EXPECT_EQ(FileTimes(folder)[1], rides[0].finalMs);
    EXPECT_EQ(FileTimes(folder)[9], rides[7].finalMs);
}

TEST(ReplayShelf, RowsLeftEmptyLoseTheirFilesAtStart)
{
    platform::ScopedReplayFolder folder;
    CReplayShelf shelf;
    const std::vector<Replay> rides = {RideOf(3'000), RideOf(2'000)};
    shelf.Place(0, false, &rides[0]);
    shelf.Place(1, false, &rides[1]);
    shelf.Place(5, false, &rides[1]); // a row the record does not have
    shelf.Tidy(RecordOf(rides));
    EXPECT_EQ(folder.files.size(), 2u);
    EXPECT_EQ(folder.files.count(CReplayShelf::FileName(5)), 0u);
}

TEST(ReplayShelf, WatchesOnlyAFileWhoseRideGivesItsRowsTime)
{
    platform::ScopedReplayFolder folder;
    CReplayShelf shelf;
    const std::vector<Replay> rides = {RideOf(3'000), RideOf(2'000), RideOf(1'500)};
    MgInfoRecord record = RecordOf(rides);
    for (int row = 0; row < 3; ++row)
        shelf.Place(row, false, &rides[row]);
    ASSERT_TRUE(shelf.RowReplay(record, 0, "MX100").has_value());
    EXPECT_EQ(shelf.RowReplay(record, 0, "MX100")->finalMs, rides[0].finalMs);

    record.ranking[1].timeMs += 16; // the record changed without its file
    folder.files[CReplayShelf::FileName(2)][40] ^= 0xFF; // a damaged file (its pass count)
    const MgInfoRecord before = record;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(shelf.RowReplay(record, 1, "MX100").has_value());
    EXPECT_FALSE(shelf.RowReplay(record, 2, "MX100").has_value());
    EXPECT_FALSE(shelf.RowReplay(record, 1, "MX100").has_value()); // told once
    EXPECT_FALSE(shelf.RowReplay(record, 3, "MX100").has_value()); // an empty row
    EXPECT_FALSE(shelf.RowReplay(record, 0, "XX999").has_value());
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("top-02.replay is ignored: its ride lasts"), std::string::npos) << told;
    EXPECT_NE(told.find("top-03.replay is ignored: the checksum does not match"),
              std::string::npos) << told;
    EXPECT_EQ(told.find("top-02.replay"), told.rfind("top-02.replay")) << told;
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0) << "a row is never touched";
    EXPECT_EQ(folder.files.size(), 3u) << "an ignored file is left where it is";
}

TEST(ReplayShelf, AWriteThatFailsIsToldAndKeepsNothing)
{
    platform::ScopedReplayFolder folder;
    folder.failWrites = true;
    CReplayShelf shelf;
    const Replay ride = RideOf(2'000);
    testing::internal::CaptureStderr();
    shelf.Place(0, false, &ride);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(folder.files.empty());
    EXPECT_NE(told.find("the ride of place 1 is not kept: memory:top-01.replay: no space left"),
              std::string::npos) << told;
}

} // namespace
