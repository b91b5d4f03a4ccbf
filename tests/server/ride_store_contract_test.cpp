// One contract for every store: the same rules whether the rows live in memory, in SQLite
// or in PostgreSQL.
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

namespace {

const std::string kTokenA = "0100000000000000";
const std::string kTokenB = "0200000000000000";
const std::string kTokenC = "0300000000000000";

Ride RideOf(const std::string& token, uint32_t ms, int64_t registeredMs = 1000,
            const std::string& name = "rider")
{
    return Ride{token, name, ms, TimeText(ms), registeredMs};
}

std::vector<uint32_t> TopTimesMs(RideStore& store)
{
    std::vector<uint32_t> times;
    const std::vector<RankedRide> top = store.Top(100).value();
    for (const RankedRide& row : top)
        times.push_back(row.ride.timeMs);
    return times;
}

std::vector<std::string> TopTokens(RideStore& store)
{
    std::vector<std::string> tokens;
    const std::vector<RankedRide> top = store.Top(100).value();
    for (const RankedRide& row : top)
        tokens.push_back(row.ride.token);
    return tokens;
}

class RideStoreContract : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        if (fresh)
            store = fresh->store.get();
    }
    RideStore* store = nullptr;
};

TEST_P(RideStoreContract, KeepsOnlyTheLongestRideOfAToken)
{
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'000)), StoreResult::Saved);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 4'000)), StoreResult::Kept);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'000, 2000, "again")), StoreResult::Kept);
    EXPECT_EQ(TopTimesMs(*store), (std::vector<uint32_t>{9'000}));
    EXPECT_EQ(store->Top(1).value()[0].ride.name, "rider");

    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'500, 3000, "better")), StoreResult::Saved);
    const RankedRide row = store->Find(kTokenA).value();
    EXPECT_EQ(row.place, 1);
    EXPECT_EQ(row.ride.timeMs, 9'500u);
    EXPECT_EQ(row.ride.name, "better");
    EXPECT_EQ(row.ride.timeText, "  9.500");
    EXPECT_EQ(row.ride.registeredMs, 3000);
    EXPECT_EQ(store->Count(), 1);
}

TEST_P(RideStoreContract, OrdersLongestFirstThenEarlierRegistration)
{
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000, 3000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 8'000, 2000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenC, 5'000, 1000)), StoreResult::Saved);
    EXPECT_EQ(TopTokens(*store), (std::vector<std::string>{kTokenB, kTokenC, kTokenA}));
    const std::vector<RankedRide> top = store->Top(2).value();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[1].place, 2);
    EXPECT_EQ(store->Find(kTokenA).value().place, 3);
    EXPECT_EQ(store->Find(kTokenC).value().place, 2);
    EXPECT_EQ(store->Find("0400000000000000").value().place, 0); // no row
}

TEST_P(RideStoreContract, PlaceForCountsTheOtherPlayersRows)
{
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 8'000)), StoreResult::Saved);
    EXPECT_EQ(store->PlaceFor(9'000, kTokenC), 1);
    EXPECT_EQ(store->PlaceFor(8'000, kTokenC), 2); // a tie goes below the row already there
    EXPECT_EQ(store->PlaceFor(6'000, kTokenC), 2);
    EXPECT_EQ(store->PlaceFor(1'000, kTokenC), 3);
    EXPECT_EQ(store->PlaceFor(6'000, kTokenA), 2); // the player's own row does not count
}

TEST_P(RideStoreContract, RemovingAndBarringTakeTheRowAway)
{
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 6'000)), StoreResult::Saved);
    EXPECT_EQ(store->Remove(kTokenA), StoreResult::Saved);
    EXPECT_EQ(store->Remove(kTokenA), StoreResult::NotFound);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 4'000)), StoreResult::Saved); // may come back

    EXPECT_EQ(store->Bar(kTokenB, 10), StoreResult::Saved);
    EXPECT_EQ(store->Bar(kTokenB, 11), StoreResult::Kept);
    EXPECT_EQ(store->IsBarred(kTokenB), true);
    EXPECT_EQ(store->IsBarred(kTokenA), false);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenB, 99'000)), StoreResult::Barred);
    EXPECT_EQ(TopTokens(*store), (std::vector<std::string>{kTokenA}));
}

TEST_P(RideStoreContract, TextIsStoredAsGivenWhateverItHolds)
{
    const std::string name = "'); DROP TABLE rides;--";
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000, 1, name)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 4'000, 1, "ミロン")), StoreResult::Saved);
    const std::vector<RankedRide> top = store->Top(10).value();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].ride.name, name);
    EXPECT_EQ(top[1].ride.name, "ミロン");
}

TEST_P(RideStoreContract, ConcurrentSavesOfOneTokenKeepTheLongest)
{
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (uint32_t i = 0; i < 50; ++i) {
                const StoreResult result = store->SaveIfBest(RideOf(kTokenA, 1'000 + i * 4 + t));
                EXPECT_NE(result, StoreResult::Unavailable);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(TopTimesMs(*store), (std::vector<uint32_t>{1'000 + 49 * 4 + 3}));
}

INSTANTIATE_TEST_SUITE_P(Stores, RideStoreContract,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite,
                                           StoreKind::Postgres),
                         [](const auto& info) { return StoreKindName(info.param); });

} // namespace
