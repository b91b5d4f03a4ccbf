// One contract for every store: the same rules whether the rows live in memory, in SQLite
// or in PostgreSQL.
#include "periods.h"
#include "player_keys.h"
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <tuple>
#include <vector>

namespace {

const std::string kTokenA = "0100000000000000";
const std::string kTokenB = "0200000000000000";
const std::string kTokenC = "0300000000000000";

Ride RideOf(const std::string& token, uint32_t ms, int64_t registeredMs = 1000,
            const std::string& name = "rider")
{
    // The time text is derived from ms, so the two cannot disagree. The verified mark and the
    // replay are left at their defaults, and the tests count such a ride as unverified.
    return Ride{token, name, ms, TimeText(ms), registeredMs};
}

Ride VerifiedRideOf(const std::string& token, uint32_t ms, std::string replay,
                    int64_t registeredMs = 1000)
{
    Ride ride = RideOf(token, ms, registeredMs);
    ride.verified = true;
    ride.replay = std::move(replay);
    return ride;
}

std::vector<uint32_t> TopTimesMs(RideStore& store)
{
    std::vector<uint32_t> times;
    // The rows go into a local before the loop. A range-for directly over Top(100).value() could
    // walk rows whose temporary owner is already destroyed, since the language keeps such a
    // temporary alive only from C++23 on.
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

// Fixture for the TEST_P cases, each of which runs once for every store kind listed at the end of
// the file. It only borrows the store that the base class has set up, so the same test body runs
// against memory, SQLite and PostgreSQL.
class RideStoreContract : public StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because fresh is read right after it. If fresh is
        // empty, store stays null, and the test bodies use store unchecked. They depend on the
        // base having skipped or failed fatally, after which GoogleTest does not run the body.
        StoreTest::SetUp();
        if (fresh)
            store = fresh->store.get();
    }
    // Not owned: fresh->store holds the object, so this pointer is good only as long as fresh is.
    RideStore* store = nullptr;
};

TEST_P(RideStoreContract, KeepsOnlyTheLongestRideOfAToken)
{
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'000)), StoreResult::Saved);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 4'000)), StoreResult::Kept);
    // A tie is not an improvement: 9'000 against 9'000 keeps the first ride, and with it the first
    // name, as the check of "rider" below shows.
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'000, 2000, "again")), StoreResult::Kept);
    EXPECT_EQ(TopTimesMs(*store), (std::vector<uint32_t>{9'000}));
    EXPECT_EQ(store->Top(1).value()[0].ride.name, "rider");

    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'500, 3000, "better")), StoreResult::Saved);
    // A longer ride replaces the whole row, not just the time: name, time text and registration
    // all come from the new ride, and the count stays at one.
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
    // C ties with A at 5'000 but registered earlier, at 1000 against 3000, so it ranks above A.
    // Both the order of saving and the order of the tokens would put A first, so neither can
    // produce the expected result by chance.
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
    // The place is one more than the number of other players' rows at least as long. For C, 9'000
    // has none above it and gives 1, 8'000 has B's equal row and gives 2, and 1'000 has both rows
    // and gives 3.
    EXPECT_EQ(store->PlaceFor({9'000}, kTokenC), 1);
    EXPECT_EQ(store->PlaceFor({8'000}, kTokenC), 2); // a tie goes below the row already there
    EXPECT_EQ(store->PlaceFor({6'000}, kTokenC), 2);
    EXPECT_EQ(store->PlaceFor({1'000}, kTokenC), 3);
    EXPECT_EQ(store->PlaceFor({6'000}, kTokenA), 2); // the player's own row does not count
}

TEST_P(RideStoreContract, RemovingAndBarringTakeTheRowAway)
{
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 6'000)), StoreResult::Saved);
    EXPECT_EQ(store->Remove(kTokenA), StoreResult::Saved);
    EXPECT_EQ(store->Remove(kTokenA), StoreResult::NotFound);
    // The new ride is shorter than the 5'000 removed. It is saved all the same, so nothing of the
    // old best may stay behind to be compared with.
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 4'000)), StoreResult::Saved); // may come back

    EXPECT_EQ(store->Bar(kTokenB, 10), StoreResult::Saved);
    EXPECT_EQ(store->Bar(kTokenB, 11), StoreResult::Kept);
    EXPECT_EQ(store->IsBarred(kTokenB), true);
    EXPECT_EQ(store->IsBarred(kTokenA), false);
    // 99'000 would beat every row, so only the bar can explain the refusal. B's earlier 6'000 is
    // gone too, which is why A stands alone in the final list.
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenB, 99'000)), StoreResult::Barred);
    EXPECT_EQ(TopTokens(*store), (std::vector<std::string>{kTokenA}));
}

TEST_P(RideStoreContract, TextIsStoredAsGivenWhateverItHolds)
{
    // Pasted into the text of a statement, the quote and bracket would close the value and start a
    // second statement. Reading back both rows with their exact names shows that the text was
    // handled as data.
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
                // The four threads offer 200 different times between them, since i * 4 + t never
                // repeats for t below 4. Whether one save is Saved or Kept depends on the
                // interleaving, so only Unavailable can be ruled out here.
                const StoreResult result = store->SaveIfBest(RideOf(kTokenA, 1'000 + i * 4 + t));
                EXPECT_NE(result, StoreResult::Unavailable);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The longest ride is the last one of thread 3: 1'000 + 196 + 3 = 1'199. A store that compared
    // and wrote in two separate steps could let a shorter ride overwrite it.
    EXPECT_EQ(TopTimesMs(*store), (std::vector<uint32_t>{1'000 + 49 * 4 + 3}));
}

// Registrations of many players at once (a store may write them together): each gets the
// answer of its own ride, and the table holds exactly the rides saved.
TEST_P(RideStoreContract, ConcurrentRegistrationsOfManyPlayersEachGetTheirOwnAnswer)
{
    auto tokenOf = [](int i) {
        // Sixteen hex digits and the closing NUL fill the buffer exactly.
        char text[17];
        std::snprintf(text, sizeof text, "%016X", 0x10000 + i);
        return std::string(text);
    };
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    // Every tenth of the 320 players is barred before any thread starts, so the expected answers
    // do not depend on timing. That is 32 players barred and 288 left for the table.
    for (int i = 0; i < kThreads * kEach; i += 10)
        ASSERT_EQ(store->Bar(tokenOf(i), 1), StoreResult::Saved);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int k = 0; k < kEach; ++k) {
                // Interleaves the players among the threads: thread 0 takes 0, 8, 16 and so on,
                // and thread 7 ends at 39 * 8 + 7 = 319. No player is shared between threads, so
                // each answer can be foretold exactly even though the saves overlap.
                const int i = k * kThreads + t;
                // Every player twice: the second ride is shorter and kept out.
                const uint32_t ms = 1'000 + static_cast<uint32_t>(i * 37 % 500);
                const bool barred = i % 10 == 0;
                EXPECT_EQ(store->SaveIfBest(RideOf(tokenOf(i), ms, i)),
                          barred ? StoreResult::Barred : StoreResult::Saved) << i;
                EXPECT_EQ(store->SaveIfBest(RideOf(tokenOf(i), ms - 1, i)),
                          barred ? StoreResult::Barred : StoreResult::Kept) << i;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The time is negated so that a plain ascending sort puts the longest ride first. 37 and 500
    // have no common factor, so the 320 values of i * 37 % 500 all differ and the time alone
    // settles this order.
    std::vector<std::tuple<int64_t, int64_t, std::string>> order; // -time, registered, token
    for (int i = 0; i < kThreads * kEach; ++i) {
        if (i % 10 != 0)
            order.emplace_back(-(1'000 + i * 37 % 500), i, tokenOf(i));
    }
    std::sort(order.begin(), order.end());
    ASSERT_EQ(store->Count(), static_cast<int64_t>(order.size()));
    const std::vector<RankedRide> rows = store->Rows(0, order.size()).value();
    // Has to be an ASSERT: the loop below indexes order with the row number and would run past its
    // end if the store held too many rows.
    ASSERT_EQ(rows.size(), order.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].ride.token, std::get<2>(order[i])) << "place " << i + 1;
}

TEST_P(RideStoreContract, APlayerHasAPublicIdThatIsNotTheTokenAndKeepsIt)
{
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 6'000)), StoreResult::Saved);
    const RankedRide a = store->Find(kTokenA).value();
    EXPECT_TRUE(IsPublicId(a.ride.publicId)) << a.ride.publicId;
    // Looks for the token anywhere inside the id, so an id that merely wraps the token in other
    // characters fails as well.
    EXPECT_EQ(a.ride.publicId.find(kTokenA), std::string::npos);
    EXPECT_NE(a.ride.publicId, store->Find(kTokenB).value().ride.publicId);

    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 7'000, 2000, "better")), StoreResult::Saved);
    const RankedRide found = store->FindByPublicId(a.ride.publicId).value();
    EXPECT_EQ(found.place, 1);
    EXPECT_EQ(found.ride.token, kTokenA);
    EXPECT_EQ(found.ride.name, "better");
    EXPECT_EQ(found.ride.publicId, a.ride.publicId) << "a better ride keeps the id";
    EXPECT_EQ(store->Rows(0, 1).value()[0].ride.publicId, a.ride.publicId);
    // An id that no player holds gives place 0, the same answer Find gives for an unknown token.
    EXPECT_EQ(store->FindByPublicId("0123456789abcdef").value().place, 0);
}

TEST_P(RideStoreContract, SearchFindsNamesByAPrefixWhateverTheirCase)
{
    const char* names[] = {"Annie", "annabel", "ANNE", "Bob", "ミロン", "ミカ", "%x", "_y",
                           "Ärger", "ärmel", "Ann'; --"};
    // Each name gets a ride 100 ms shorter than the one before, from 9'900 down, so a name's place
    // is its position in the list: Annie is 1, Bob is 4, and the name with the quote is 11.
    uint32_t ms = 10'000;
    int token = 1;
    for (const char* name : names)
        ASSERT_EQ(store->SaveIfBest(RideOf("0" + std::to_string(token++) + "00000000000000",
                                           ms -= 100, 1, name)),
                  StoreResult::Saved);
    // Writes the matches as name#place, joined by commas. The offset and count page through the
    // matches, while the place is the one in the whole table, so Bob found alone is still Bob#4.
    auto found = [&](const std::string& prefix, int64_t offset = 0, size_t count = 10) {
        std::string shown;
        const std::vector<RankedRide> rows = store->Search(prefix, offset, count).value();
        for (const RankedRide& row : rows)
            shown += (shown.empty() ? "" : ",") + row.ride.name + "#" + std::to_string(row.place);
        return shown;
    };
    // The expected order is by name with case ignored, not by place: annabel comes before ANNE and
    // Annie, although Annie leads the table, and the quote sorts ahead of letters. "%" and "_"
    // must match only themselves, since as LIKE wildcards they would find other names too. A
    // search for nothing finds nothing rather than everyone.
    struct Case {
        const char* name;
        std::string prefix;
        int64_t offset;
        std::string expected;
    } cases[] = {
        {"lower case", "ann", 0, "Ann'; --#11,annabel#2,ANNE#3,Annie#1"},
        {"upper case", "ANNI", 0, "Annie#1"},
        {"a whole name", "bob", 0, "Bob#4"},
        {"a script without case", "ミ", 0, "ミカ#6,ミロン#5"},
        {"a letter beyond ASCII", "ÄR", 0, "Ärger#9,ärmel#10"},
        {"a wildcard of SQL is a character", "%", 0, "%x#7"},
        {"another wildcard", "_", 0, "_y#8"},
        {"a quote", "ann'", 0, "Ann'; --#11"},
        {"no match", "zed", 0, ""},
        {"nothing asked", "", 0, ""},
        {"the second match on", "ann", 1, "annabel#2,ANNE#3,Annie#1"},
        {"past the matches", "ann", 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.prefix, c.offset), c.expected);
    }
    EXPECT_EQ(found("ann", 1, 1), "annabel#2");
}

TEST(Periods, BoardsAreTheDayAndTheWeekFromMondayInUtc)
{
    // The cases sit on the edges. One millisecond before Monday's midnight belongs to Sunday and
    // to the week before. Time 0 is a Thursday, so its week starts three days earlier, in 1969.
    // For -1 the division into days has to round down, because rounding towards zero would give
    // 1970-01-01.
    struct Case {
        int64_t ms;
        const char* day;
        const char* week;
    } cases[] = {
        {1'797'667'200'000, "day:2026-12-19", "week:2026-12-14"}, // Saturday
        {1'797'206'400'000, "day:2026-12-14", "week:2026-12-14"}, // Monday, midnight
        {1'797'206'399'999, "day:2026-12-13", "week:2026-12-07"}, // the Sunday before
        {0, "day:1970-01-01", "week:1969-12-29"},
        {-1, "day:1969-12-31", "week:1969-12-29"},
        {951'782'400'000, "day:2000-02-29", "week:2000-02-28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(BoardOf(Period::AllTime, c.ms), "");
        EXPECT_EQ(BoardOf(Period::Today, c.ms), c.day);
        EXPECT_EQ(BoardOf(Period::ThisWeek, c.ms), c.week);
    }
}

TEST_P(RideStoreContract, BoardsOfADayAndAWeekHoldTheBestRideRegisteredWithinThem)
{
    constexpr int64_t kLastWeek = 1'796'904'000'000; // Thursday 2026-12-10, 12:00 UTC
    constexpr int64_t kThursday = 1'797'508'800'000; // 2026-12-17, this week
    constexpr int64_t kToday = 1'797'667'200'000;    // Saturday 2026-12-19, 08:00 UTC
    const std::string today = BoardOf(Period::Today, kToday);
    const std::string week = BoardOf(Period::ThisWeek, kToday);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenA, 9'000, kLastWeek, "a")), StoreResult::Saved);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenA, 5'000, kToday, "a")), StoreResult::Kept)
        << "not the best of all time, yet today's best";
    // B's two rides separate the boards of this week: Thursday's 7'000 stays the best of the week,
    // while the shorter 6'000 is the best of today. SaveIfBest answers for the all-time board
    // alone, so Kept does not mean that the ride was dropped from the others.
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 7'000, kThursday, "b")), StoreResult::Saved);
    EXPECT_EQ(store->SaveIfBest(RideOf(kTokenB, 6'000, kToday, "b")), StoreResult::Kept);
    // One hour after kToday is still the 19th in UTC, so this ride lands on the same day and week
    // boards as the others.
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenC, 4'000, kToday + 3'600'000, "c")), StoreResult::Saved);

    // Prints a board as place:name=time, so one comparison covers the order, the places and which
    // of a player's rides the board holds.
    auto board = [&](const std::string& key) {
        std::string shown;
        const std::vector<RankedRide> rows = store->BoardRows(key, 0, 10).value();
        for (const RankedRide& row : rows)
            shown += std::to_string(row.place) + ":" + row.ride.name + "=" + std::to_string(row.ride.timeMs) + " ";
        return shown;
    };
    EXPECT_EQ(board(""), "1:a=9000 2:b=7000 3:c=4000 ");
    EXPECT_EQ(board(week), "1:b=7000 2:a=5000 3:c=4000 ") << "Thursday's ride is this week's best";
    EXPECT_EQ(board(today), "1:b=6000 2:a=5000 3:c=4000 ");
    EXPECT_EQ(board(BoardOf(Period::ThisWeek, kLastWeek)), "1:a=9000 ") << "last week stays apart";
    EXPECT_EQ(store->BoardCount(today), 3);
    EXPECT_EQ(store->BoardCount("day:2000-01-01"), 0);
    EXPECT_EQ(store->FindOnBoard(today, kTokenA).value().place, 2);
    EXPECT_EQ(store->FindOnBoard(week, kTokenA).value().ride.timeMs, 5'000u);
    // The public id belongs to the player, not to a ride or a board, so it has to be the same
    // wherever the row is read.
    EXPECT_EQ(store->FindOnBoard(today, kTokenA).value().ride.publicId,
              store->Find(kTokenA).value().ride.publicId);
    EXPECT_EQ(store->FindOnBoard(today, "0400000000000000").value().place, 0);

    ASSERT_EQ(store->Remove(kTokenB), StoreResult::Saved);
    EXPECT_EQ(board(today), "1:a=5000 2:c=4000 ") << "a removed player leaves every board";
    EXPECT_EQ(board(week), "1:a=5000 2:c=4000 ");
    EXPECT_EQ(store->BoardCount(week), 2);
    ASSERT_EQ(store->Bar(kTokenA, kToday), StoreResult::Saved);
    EXPECT_EQ(board(today), "1:c=4000 ");
    // A's 9'000 was the only ride of last week, so barring A must empty that board as well, not
    // just the current ones.
    EXPECT_EQ(store->BoardCount(BoardOf(Period::ThisWeek, kLastWeek)), 0);
}

// Boards of days and weeks before yesterday's and last week's are taken away in bounded
// batches, by hand or as registrations come; the all-time board stays whole.
TEST_P(RideStoreContract, PastDaysAndWeeksAreTakenAwayInBoundedBatches)
{
    constexpr int64_t kDay = 86'400'000;
    // The 19th lies in the week of Monday the 15th. Ten days earlier is Tuesday 9 December, in the
    // week of the 8th. Seen from friday, that day is long past while that week is the one just
    // before, so the same 30 rides are due for removal on one board and kept on the other.
    const int64_t friday = 1'766'102'400'000 + kDay / 2; // 2025-12-19, noon
    auto tokenOf = [](int i) {
        char text[17];
        std::snprintf(text, sizeof text, "%016X", 0x20000 + i);
        return std::string(text);
    };
    for (int i = 0; i < 30; ++i) // Tuesday of the week before last
        ASSERT_EQ(store->SaveIfBest(RideOf(tokenOf(i), 10'000 + i, friday - 10 * kDay)), StoreResult::Saved);
    const std::string oldDay = "day:2025-12-09", oldWeek = "week:2025-12-08";
    ASSERT_EQ(store->BoardCount(oldDay), 30);
    ASSERT_EQ(store->BoardCount(oldWeek), 30);

    int batches = 0;
    for (;;) {
        // The result counts the rows and the kept counts taken together, hence 14 as the limit for
        // a batch of 7. Zero means that nothing old is left and ends the loop.
        const int64_t taken = store->PruneBoards(friday, 7).value();
        EXPECT_LE(taken, 14) << "at most 7 rows and 7 counts a batch";
        if (taken == 0)
            break;
        // Stops a store that keeps reporting work without finishing it from hanging the test.
        ASSERT_LT(++batches, 100);
    }
    // Thirty rows at no more than 7 a batch need at least five batches: 7, 7, 7, 7 and 2.
    EXPECT_GE(batches, 5);
    ASSERT_EQ(store->SaveIfBest(RideOf(tokenOf(30), 9'000, friday - kDay)), StoreResult::Saved);
    EXPECT_EQ(store->BoardCount(oldDay), 0);
    EXPECT_TRUE(store->BoardRows(oldDay, 0, 100).value().empty());
    EXPECT_EQ(store->BoardCount(oldWeek), 30) << "last week's board is kept";
    EXPECT_EQ(store->BoardCount(BoardOf(Period::Today, friday - kDay)), 1) << "yesterday's is kept";
    EXPECT_EQ(store->Count(), 31);

    // A registration a week later takes last week's board away by itself.
    ASSERT_EQ(store->SaveIfBest(RideOf(tokenOf(31), 8'000, friday + 8 * kDay)), StoreResult::Saved);
    // The ride above is dated 27 December, in the week of the 22nd. The week before that is the
    // 15th's, which makes the 8th's board old. All 30 of its rows have to go with that one
    // registration.
    EXPECT_EQ(store->BoardCount(oldWeek), 0);
    EXPECT_TRUE(store->BoardRows(oldWeek, 0, 100).value().empty());
    // A large batch finds nothing more to take, so the registration also cleared yesterday's board
    // of the 18th, which has become old too.
    EXPECT_EQ(store->PruneBoards(friday + 8 * kDay, 1000), 0);
    EXPECT_EQ(store->Count(), 32);
    const std::vector<RankedRide> all = store->Top(40).value();
    ASSERT_EQ(all.size(), 32u);
    // The longest ride is 10'000 + 29, by player 29. The last one saved, at 8'000, is the shortest
    // of the 32 and so comes last.
    EXPECT_EQ(all.front().ride.token, tokenOf(29));
    EXPECT_EQ(store->Find(tokenOf(31)).value().place, 32);
}

TEST_P(RideStoreContract, PagesStartAtAnyOffsetAndEndAtTheLastRow)
{
    // The times run 9'000, 9'000, 8'000, 8'000, 7'000, 7'000, 6'000. The registration 10 - i falls
    // as i grows, so within each pair the later saved row ranks first, and neither the order of
    // saving nor that of the tokens gives the right pages.
    for (uint32_t i = 0; i < 7; ++i) // two rows of each time but the last
        ASSERT_EQ(store->SaveIfBest(RideOf("0" + std::to_string(i) + "00000000000000",
                                           9'000 - 1'000 * (i / 2), 10 - i)),
                  StoreResult::Saved);
    const std::vector<RankedRide> all = store->Rows(0, 100).value();
    ASSERT_EQ(all.size(), 7u);
    struct Case {
        const char* name;
        int64_t offset;
        size_t count;
        size_t expected; // rows, from all[offset]
    } cases[] = {
        {"first page", 0, 3, 3},        {"inside a tie", 1, 3, 3},
        {"last page, short", 5, 3, 2},  {"the last row", 6, 3, 1},
        {"past the end", 7, 3, 0},      {"far past the end", 1'000'000, 3, 0},
        {"no rows asked", 2, 0, 0},     {"negative offset", -1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<RankedRide> rows = store->Rows(c.offset, c.count).value();
        // The cases with a negative offset or one past the end expect no rows. The loop then does
        // not run, and all is never indexed outside its range.
        ASSERT_EQ(rows.size(), c.expected);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Places count from 1 over the whole table, not within the page: the page at offset 5
            // holds places 6 and 7.
            EXPECT_EQ(rows[i].place, c.offset + static_cast<int64_t>(i) + 1);
            EXPECT_EQ(rows[i].ride.token, all[c.offset + i].ride.token);
        }
    }
}

// Random tables against a count by brute force: the kept counts give every place, page and
// total that sorting all the rows gives, through replacements, removals and ties (of time,
// of the verified mark and of registration).
TEST_P(RideStoreContract, PlacesFromTheCountsMatchABruteForceCount)
{
    // The fixed seed gives every store the same sequence of steps, and a failure comes back on the
    // next run.
    std::mt19937 random(29);
    // Times around the buckets' edges (every 64, 4096, 262144, 2^24 ms) and a few plain ones,
    // so that ties and neighbouring buckets are common.
    std::vector<uint32_t> times = {0, 1, 4'294'967'295u, 16'777'215, 16'777'216, 16'777'217};
    // Five times for each edge: for 64 they are 63, 64, 65, 191 and 192, that is both sides of the
    // edge and both sides of its third multiple. A bucket bound that is off by one would miscount
    // at one of them.
    for (uint32_t edge : {64u, 4'096u, 262'144u, 524'288u})
        for (uint32_t near : {edge - 1, edge, edge + 1, 3 * edge - 1, 3 * edge})
            times.push_back(near);
    for (int i = 0; i < 8; ++i)
        times.push_back(500 + random() % 600'000);
    struct Row {
        uint32_t timeMs;
        bool verified;
        int64_t registeredMs;
    };
    std::map<std::string, Row> rows; // what the store should hold
    auto tokenOf = [](int i) {
        char text[17];
        std::snprintf(text, sizeof text, "%016X", i * 7919);
        return std::string(text);
    };
    for (int step = 0; step < 3'000; ++step) {
        const std::string token = tokenOf(random() % 400);
        if (random() % 20 == 0) {
            // rows.erase returns how many entries it took, 0 or 1, so this one line changes the
            // model and also works out what the store should answer.
            ASSERT_EQ(store->Remove(token), rows.erase(token) ? StoreResult::Saved : StoreResult::NotFound);
            continue;
        }
        const uint32_t ms = times[random() % times.size()];
        const int64_t registered = random() % 4; // ties of time and registration as well
        const bool verified = random() % 4 == 0;
        const auto it = rows.find(token);
        // The store's rule restated: a ride wins if the player has no row, if it is longer, or if
        // it is as long and brings the verified mark to an unverified row. The registration time
        // plays no part, so an earlier one does not replace an equal ride.
        const bool better = it == rows.end() || ms > it->second.timeMs ||
                            (ms == it->second.timeMs && verified && !it->second.verified);
        const Ride ride = verified ? VerifiedRideOf(token, ms, "replay", registered)
                                   : RideOf(token, ms, registered);
        ASSERT_EQ(store->SaveIfBest(ride), better ? StoreResult::Saved : StoreResult::Kept);
        if (better)
            rows[token] = {ms, verified, registered};
    }

    // The ranking, sorted: longest first, a verified ride above an unverified one as long.
    std::vector<std::tuple<int64_t, int, int64_t, std::string>> order;
    // The fields are laid out so that the tuple's own comparison is the ranking: negated time,
    // then 0 for verified, then the earlier registration, then the token as the last tie-break.
    // The time is widened to 64 bits before the minus, because negating an unsigned 4'294'967'295
    // would wrap round to 1.
    for (const auto& [token, row] : rows)
        order.emplace_back(-static_cast<int64_t>(row.timeMs), row.verified ? 0 : 1, row.registeredMs, token);
    std::sort(order.begin(), order.end());
    ASSERT_EQ(store->Count(), static_cast<int64_t>(order.size()));
    std::map<std::string, int64_t> placeOf;
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string& token = std::get<3>(order[i]);
        SCOPED_TRACE(token);
        placeOf[token] = static_cast<int64_t>(i) + 1;
        EXPECT_EQ(store->Find(token).value().place, placeOf[token]);
    }
    // A search finds its matches' places in its own query: every row is a "rider".
    const std::vector<RankedRide> found = store->Search("rider", 0, 1'000).value();
    // At most 400 players exist, so a limit of 1'000 cuts nothing off and the search must return
    // the whole table.
    ASSERT_EQ(found.size(), order.size());
    for (const RankedRide& row : found)
        EXPECT_EQ(row.place, placeOf[row.ride.token]) << "search, " << row.ride.token;
    // Every ride was registered on the first day of 1970: that day's board is the same table.
    for (const std::string& board : {std::string(), BoardOf(Period::Today, 0)}) {
        SCOPED_TRACE(board);
        ASSERT_EQ(store->BoardCount(board), static_cast<int64_t>(order.size()));
        // Steps of 37 with pages of 50 make neighbouring pages overlap by 13 rows and start at
        // ever different points within ties and buckets. Running up to 10 past the size allows for
        // a page that begins beyond the end.
        for (size_t offset = 0; offset < order.size() + 10; offset += 37) {
            const std::vector<RankedRide> page =
                store->BoardRows(board, static_cast<int64_t>(offset), 50).value();
            // The inner min keeps the unsigned subtraction from wrapping when the offset is past
            // the end. With 380 rows, offset 370 expects 10 rows, and any offset from 380 on
            // expects none.
            ASSERT_EQ(page.size(), std::min<size_t>(50, order.size() - std::min(offset, order.size())));
            for (size_t i = 0; i < page.size(); ++i)
                EXPECT_EQ(page[i].ride.token, std::get<3>(order[offset + i])) << "offset " << offset;
        }
    }
    for (uint32_t ms : times) {
        // The steps above use only players 0 to 399, so this token has no row and every row counts
        // against it.
        const std::string other = tokenOf(1000);
        const auto atLeast = std::count_if(order.begin(), order.end(), [&](const auto& row) {
            return -std::get<0>(row) >= static_cast<int64_t>(ms);
        });
        EXPECT_EQ(store->PlaceFor({ms}, other), atLeast + 1) << ms;
        const std::string& own = std::get<3>(order.front());
        // The leader's own row is in atLeast only if it is at least as long as ms. It is
        // subtracted just then, because PlaceFor leaves out the row of the player who asks.
        const bool ownCounts = -std::get<0>(order.front()) >= static_cast<int64_t>(ms);
        EXPECT_EQ(store->PlaceFor({ms}, own), atLeast + 1 - (ownCounts ? 1 : 0)) << ms;
    }
}

// Replays: a verified ride keeps the replay of the player's best ride and nothing else; a
// replay played back waits for its registration, one a player.

// Bytes a text column would mangle: NUL, 0xFF, a quote, a backslash.
const std::string kReplayBytes("MRRP\0\xff'\\x1", 10);

TEST_P(RideStoreContract, KeepsTheReplayOfTheBestRideOnly)
{
    ASSERT_EQ(store->SaveIfBest(VerifiedRideOf(kTokenA, 9'000, kReplayBytes)), StoreResult::Saved);
    // Kept for the whole test: the steps below compare each later public id with the one read
    // here.
    const RankedRide row = store->Find(kTokenA).value();
    EXPECT_TRUE(row.ride.verified);
    EXPECT_EQ(store->ReplayOf(row.ride.publicId), kReplayBytes);

    // The steps run in order, each on the row the previous one left. The fourth is the telling
    // one: a longer unverified ride wins, and with it both the mark and the old replay go, since
    // that replay shows a different ride. The fifth has the same time but gains the mark, so it is
    // saved.
    struct Step {
        const char* name;
        Ride ride;
        StoreResult result;
        bool verified;       // the row's mark afterwards
        std::string replay;  // the row's replay afterwards
    };
    const Step steps[] = {
        {"a shorter verified ride", VerifiedRideOf(kTokenA, 8'000, "short"), StoreResult::Kept,
         true, kReplayBytes},
        {"an unverified ride as long", RideOf(kTokenA, 9'000), StoreResult::Kept, true,
         kReplayBytes},
        {"a longer verified ride", VerifiedRideOf(kTokenA, 9'500, "longer"), StoreResult::Saved,
         true, "longer"},
        {"a longer unverified ride", RideOf(kTokenA, 10'000), StoreResult::Saved, false, ""},
        {"a verified ride as long", VerifiedRideOf(kTokenA, 10'000, "as long"),
         StoreResult::Saved, true, "as long"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(store->SaveIfBest(step.ride), step.result);
        const RankedRide now = store->Find(kTokenA).value();
        EXPECT_EQ(now.ride.verified, step.verified);
        EXPECT_EQ(store->ReplayOf(now.ride.publicId), step.replay);
        EXPECT_EQ(now.ride.publicId, row.ride.publicId);
    }
    EXPECT_EQ(store->Count(), 1);
    EXPECT_EQ(store->ReplayOf("nobody"), "");
    EXPECT_TRUE(store->Top(1).value()[0].ride.verified);
}

TEST_P(RideStoreContract, AVerifiedRideRanksAboveUnverifiedOnesOfTheSameTime)
{
    Ride early = RideOf(kTokenC, 8'000, 500);
    Ride late = RideOf(kTokenA, 8'000, 1000);
    ASSERT_EQ(store->SaveIfBest(RideOf(kTokenB, 9'000, 3000)), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(early), StoreResult::Saved);
    ASSERT_EQ(store->SaveIfBest(late), StoreResult::Saved);
    const std::string kTokenD = "0400000000000000";
    // D registered after both C and A, yet ranks above them: the verified mark is compared before
    // the registration time. B stays first because time is compared before either.
    ASSERT_EQ(store->SaveIfBest(VerifiedRideOf(kTokenD, 8'000, "d", 2000)), StoreResult::Saved);
    EXPECT_EQ(TopTokens(*store), (std::vector<std::string>{kTokenB, kTokenD, kTokenC, kTokenA}));
    const std::vector<std::string> order = {kTokenB, kTokenD, kTokenC, kTokenA};
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(store->Find(order[i]).value().place, static_cast<int64_t>(i) + 1) << order[i];
        EXPECT_EQ(store->Rows(static_cast<int64_t>(i), 1).value().at(0).ride.token, order[i]);
    }
    const std::string other = "0500000000000000";
    // Above a new verified 8'000 stand B with 9'000 and the verified D, which makes 3. Unverified,
    // the same time also goes below C and A, which makes 5.
    EXPECT_EQ(store->PlaceFor({8'000, true}, other), 3);  // below the verified tie only
    EXPECT_EQ(store->PlaceFor({8'000, false}, other), 5); // below every tie
    EXPECT_EQ(store->PlaceFor({8'000, true}, kTokenD), 2); // the own row does not count
    EXPECT_EQ(store->PlaceFor({8'000, true}, kTokenC), 3); // below B and the verified D
    EXPECT_EQ(store->PlaceFor({9'000, true}, kTokenB), 1);
    // B's own 9'000 is the only row as long as 8'500. It is left out, so the place is 1 even for a
    // ride shorter than B's best.
    EXPECT_EQ(store->PlaceFor({8'500, true}, kTokenB), 1);
}

TEST_P(RideStoreContract, KeepsOnePendingReplayAPlayerUntilItsRideIsRegistered)
{
    const int64_t now = 1'800'000'000'000;
    const PendingReplay first{"00000000000000A1", kTokenA, 9'000, kReplayBytes, now};
    // The same player as first but a new receipt, so keeping it must push the first one out.
    const PendingReplay second{"00000000000000A2", kTokenA, 9'500, "second", now + 1};
    const PendingReplay other{"00000000000000B1", kTokenB, 7'000, "other", now + 2};
    ASSERT_EQ(store->KeepPendingReplay(first), StoreResult::Saved);
    const PendingReplay found = store->FindPendingReplay(first.receipt).value();
    EXPECT_EQ(found.token, kTokenA);
    EXPECT_EQ(found.timeMs, 9'000u);
    EXPECT_EQ(found.replay, kReplayBytes);
    EXPECT_EQ(found.receivedMs, now);
    EXPECT_EQ(store->KeepPendingReplay(first), StoreResult::Saved); // sent again: the same

    ASSERT_EQ(store->KeepPendingReplay(second), StoreResult::Saved);
    ASSERT_EQ(store->KeepPendingReplay(other), StoreResult::Saved);
    // A receipt that is not found gives back a record whose receipt is empty. That is what the
    // checks here look at, not a failed call.
    EXPECT_EQ(store->FindPendingReplay(first.receipt).value().receipt, "") << "replaced";
    EXPECT_EQ(store->FindPendingReplay(second.receipt).value().replay, "second");
    EXPECT_EQ(store->FindPendingReplay("0000000000000000").value().receipt, "");

    // Its ride registered, verified: the pending replay is done with, even when kept.
    ASSERT_EQ(store->SaveIfBest(VerifiedRideOf(kTokenA, 9'500, "second")), StoreResult::Saved);
    EXPECT_EQ(store->FindPendingReplay(second.receipt).value().receipt, "");
    // Only A's pending replay ended with A's registration. B's has to survive it.
    EXPECT_EQ(store->FindPendingReplay(other.receipt).value().receipt, other.receipt);

    // A day later the unregistered one is dropped with the next kept.
    const PendingReplay later{"00000000000000C1", kTokenC, 5'000, "later",
                              now + 2 + kPendingReplayMs + 1};
    // This replay arrives one millisecond more than kPendingReplayMs after B's. Keeping it is what
    // drops B's, although the two belong to different players.
    ASSERT_EQ(store->KeepPendingReplay(later), StoreResult::Saved);
    EXPECT_EQ(store->FindPendingReplay(other.receipt).value().receipt, "");
    EXPECT_EQ(store->FindPendingReplay(later.receipt).value().receipt, later.receipt);
}

// Runs every TEST_P above once for each of the three kinds. The last argument puts the kind's name
// into the test's name, so StoreKindName has to give distinct names made of characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Stores, RideStoreContract,
                         ::testing::Values(StoreKind::Memory, StoreKind::Sqlite,
                                           StoreKind::Postgres),
                         [](const auto& info) { return StoreKindName(info.param); });

} // namespace
