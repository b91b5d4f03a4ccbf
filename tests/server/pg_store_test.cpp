// The PostgreSQL store's own cases, beyond the contract: its counts are kept in stripes
// (rank_buckets.h), and a database whose counts were written before the stripes is migrated;
// connections that the database server closed are opened again; an answered registration
// outlives a crash of the database server.
#include "ride_store_pg.h"
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::string TokenNumbered(int i)
{
    char token[17];
    std::snprintf(token, sizeof token, "%016x", i + 1);
    return token;
}

class PgStore : public StoreTest {};

// Counts as the schema before the stripes held them, one row a bucket, and boards' rows
// without their players' public ids: the stripes of the migrated counts then differ from
// those the players' later changes go to, and only the sums must be right.
TEST_P(PgStore, CountsOfAnOlderSchemaPlaceEveryRowAsRidesChangeAfterTheMigration)
{
    std::map<std::string, std::pair<uint32_t, int64_t>> rows; // token: time, registered
    auto save = [&](int i, uint32_t ms, int64_t registeredMs) {
        const std::string token = TokenNumbered(i);
        ASSERT_EQ(Store().SaveIfBest(Ride{token, "rider", ms, TimeText(ms), registeredMs}),
                  StoreResult::Saved);
        rows[token] = {ms, registeredMs};
    };
    for (int i = 0; i < 60; ++i)
        save(i, 1'000 + static_cast<uint32_t>((i * 7'919) % 400'000), i);

    fresh->store.reset();
    ASSERT_TRUE(RunPgStatement(
        fresh->connInfo,
        "BEGIN;"
        "ALTER TABLE board_counts RENAME TO striped;"
        "CREATE TABLE board_counts (board TEXT NOT NULL, level INTEGER NOT NULL,"
        "  bucket BIGINT NOT NULL, rides BIGINT NOT NULL,"
        "  PRIMARY KEY (board, level, bucket));"
        "INSERT INTO board_counts SELECT board, level, bucket, SUM(rides)"
        "  FROM striped GROUP BY board, level, bucket;"
        "DROP TABLE striped;"
        "ALTER TABLE board_rides DROP COLUMN public_id;"
        "CREATE INDEX board_rides_by_rank ON board_rides"
        "  (board, time_ms DESC, verified DESC, registered_ms, token);"
        "DELETE FROM schema_version WHERE version >= 7;"
        "COMMIT;"));
    std::string error;
    fresh->store = OpenPgStore(fresh->connInfo, 4, &error);
    ASSERT_NE(fresh->store, nullptr) << error;

    // Rows taken away, bettered and new, each in its own token's stripe.
    for (int i = 0; i < 60; i += 3) {
        ASSERT_EQ(Store().Remove(TokenNumbered(i)), StoreResult::Saved);
        rows.erase(TokenNumbered(i));
    }
    for (int i = 1; i < 60; i += 3)
        save(i, rows[TokenNumbered(i)].first + 300'000, 100 + i);
    for (int i = 60; i < 80; ++i)
        save(i, 2'000 + static_cast<uint32_t>(i * 5'003), 100 + i);

    std::vector<std::tuple<int64_t, int64_t, std::string>> order; // -time, registered, token
    for (const auto& [token, row] : rows)
        order.emplace_back(-static_cast<int64_t>(row.first), row.second, token);
    std::sort(order.begin(), order.end());
    ASSERT_EQ(Store().Count(), static_cast<int64_t>(order.size()));
    const std::vector<RankedRide> top = Store().Top(order.size() + 1).value();
    ASSERT_EQ(top.size(), order.size());
    for (size_t place = 0; place < order.size(); ++place) {
        const std::string& token = std::get<2>(order[place]);
        EXPECT_EQ(top[place].ride.token, token) << "place " << place + 1;
        const RankedRide found = Store().Find(token).value();
        EXPECT_EQ(found.place, static_cast<int64_t>(place + 1)) << token;
        EXPECT_FALSE(found.ride.publicId.empty());
        EXPECT_EQ(top[place].ride.publicId, found.ride.publicId) << token;
        EXPECT_EQ(Store().Rows(static_cast<int64_t>(place), 1).value().at(0).ride.token, token);
    }
}

// The database server closes every connection of the store (a restart, an administrator): the
// next call on each opens it again and answers. A registration whose first round trip found
// its connection closed had done nothing yet, and is made once, on the new connection.
TEST_P(PgStore, EachCallAnswersAfterTheServerClosedTheConnections)
{
    auto closeAll = [&] {
        ASSERT_TRUE(RunPgStatement(fresh->connInfo,
                                   "DO $$ BEGIN PERFORM pg_terminate_backend(pid, 5000)"
                                   " FROM pg_stat_activity WHERE datname = current_database()"
                                   " AND pid <> pg_backend_pid(); END $$"));
    };
    const std::string first = TokenNumbered(0), second = TokenNumbered(1), third = TokenNumbered(2);
    ASSERT_EQ(Store().SaveIfBest(Ride{first, "first", 9'000, TimeText(9'000), 1}), StoreResult::Saved);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"a new player's registration",
         [&] { EXPECT_EQ(Store().SaveIfBest(Ride{second, "second", 8'000, TimeText(8'000), 2}), StoreResult::Saved); }},
        {"a shorter ride", [&] { EXPECT_EQ(Store().SaveIfBest(Ride{first, "first", 7'000, TimeText(7'000), 3}), StoreResult::Kept); }},
        {"a place", [&] { EXPECT_EQ(Store().Find(second).value().place, 2); }},
        {"a place for a sent ride", [&] { EXPECT_EQ(Store().PlaceFor({8'500}, third), 2); }},
        {"the total", [&] { EXPECT_EQ(Store().Count(), 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        closeAll();
        c.call();
    }
    const std::vector<RankedRide> top = Store().Top(3).value();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].ride.timeMs, 9'000u);
    EXPECT_EQ(top[1].ride.token, second);
}

// A throwaway cluster of this test's own with the deployment's settings (every commit on disk
// before it is answered), stopped and deleted when it goes.
class DurableCluster {
public:
    DurableCluster()
    {
        char pattern[] = "/tmp/mg-pg-durable.XXXXXX";
        m_folder = mkdtemp(pattern);
        m_state = m_folder + "/cluster.state";
        if (Script("start", "durable")) {
            std::ifstream in(m_state);
            std::getline(in, m_connInfo);
        }
    }
    ~DurableCluster()
    {
        Script("stop");
        std::filesystem::remove_all(m_folder);
    }
    const std::string& ConnInfo() const { return m_connInfo; }
    // The database server stopped at once, as a crash stops it, and started again.
    bool Crash() { return Script("crash"); }

private:
    bool Script(const char* action, const char* mode = "")
    {
        const std::string command = std::string("bash '") + MG_PG_CLUSTER_SCRIPT + "' " + action + " '" +
                                    m_state + "' " + mode;
        return std::system(command.c_str()) == 0;
    }

    std::string m_folder, m_state, m_connInfo;
};

// A registration is answered only once it is on disk: the rides answered just before the
// database server crashes are all there after it recovers. (A registration's commit lets its
// locks go before the disk's flush, and its answer waits for the flush of a later commit;
// without that second commit the last rides answered here are lost.)
TEST(PgDurability, RidesAnsweredBeforeACrashAreThereAfterIt)
{
    DurableCluster cluster;
    if (cluster.ConnInfo().empty()) {
        if (std::getenv("CI"))
            FAIL() << "no durable PostgreSQL cluster";
        GTEST_SKIP() << "no PostgreSQL server to start a cluster with";
    }
    constexpr int kRides = 40;
    std::string error;
    {
        std::unique_ptr<RideStore> store = OpenPgStore(cluster.ConnInfo(), 2, &error);
        ASSERT_NE(store, nullptr) << error;
        for (int i = 0; i < kRides; ++i) {
            const uint32_t ms = 1'000 + static_cast<uint32_t>(i);
            ASSERT_EQ(store->SaveIfBest(Ride{TokenNumbered(i), "rider", ms, TimeText(ms), i}), StoreResult::Saved);
        }
        ASSERT_TRUE(cluster.Crash());
    }
    std::unique_ptr<RideStore> store = OpenPgStore(cluster.ConnInfo(), 1, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->Count(), kRides);
    for (int i = 0; i < kRides; ++i)
        EXPECT_EQ(store->Find(TokenNumbered(i)).value().place, kRides - i) << "ride " << i;
}

INSTANTIATE_TEST_SUITE_P(Stores, PgStore, ::testing::Values(StoreKind::Postgres),
                         [](const auto& info) { return std::string(StoreKindName(info.param)); });

} // namespace
