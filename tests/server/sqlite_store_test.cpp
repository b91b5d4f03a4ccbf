// What only the file store has: rows that outlive the process, and a schema that is
// migrated once and never guessed at.
#include "player_keys.h"
#include "ride_store_sqlite.h"
#include "schema.h"
#include "score_intake.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <vector>

namespace {

class SqliteFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mg-sqlite-test.XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/ranking.sqlite3";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir;
    std::string path;
};

TEST_F(SqliteFile, RowsOutliveTheStoreAndTheFileIsLeftWhole)
{
    std::string error;
    {
        auto store = OpenSqliteStore(path, 2, &error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_EQ(store->SaveIfBest(Ride{"0100000000000000", "kept", 7'000, TimeText(7'000), 5}),
                  StoreResult::Saved);
    }
    // A clean close leaves no log behind.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0);
    auto reopened = OpenSqliteStore(path, 2, &error);
    ASSERT_NE(reopened, nullptr) << error;
    const RankedRide row = reopened->Find("0100000000000000").value();
    EXPECT_EQ(row.place, 1);
    EXPECT_EQ(row.ride.name, "kept");
}

TEST_F(SqliteFile, RowsOfAnOlderSchemaAreCountedWhenItIsMigrated)
{
    // A database as the first schema left it: rows, and no counts beside them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string first = std::string(
        "CREATE TABLE schema_version (version INTEGER NOT NULL);"
        "INSERT INTO schema_version (version) VALUES (1);") + Migrations()[0].sql +
        "INSERT INTO rides VALUES ('0100000000000000', 'a', 9000, '  9.000', 1),"
        " ('0200000000000000', 'b', 7000, '  7.000', 1), ('0300000000000000', 'c', 9000, '  9.000', 2);";
    ASSERT_EQ(sqlite3_exec(db, first.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    std::string error;
    auto store = OpenSqliteStore(path, 1, &error);
    ASSERT_NE(store, nullptr) << error;
    EXPECT_EQ(store->Count(), 3);
    EXPECT_EQ(store->Find("0300000000000000").value().place, 2);
    EXPECT_EQ(store->Find("0200000000000000").value().place, 3);
    EXPECT_EQ(store->PlaceFor({8'000}, "0400000000000000"), 3);
    const RankedRide c = store->Find("0300000000000000").value();
    EXPECT_TRUE(IsPublicId(c.ride.publicId)) << "rows already there get a public id";
    const std::vector<RankedRide> page = store->Rows(0, 3).value();
    ASSERT_EQ(page.size(), 3u);
    for (const RankedRide& row : page)
        EXPECT_EQ(row.ride.publicId, store->Find(row.ride.token).value().ride.publicId) << "on the page too";
    EXPECT_EQ(store->FindByPublicId(c.ride.publicId).value().ride.token, "0300000000000000");
    EXPECT_EQ(store->Search("C", 0, 10).value().at(0).ride.token, "0300000000000000");
    ASSERT_EQ(store->SaveIfBest(Ride{"0200000000000000", "b", 10'000, TimeText(10'000), 3}),
              StoreResult::Saved);
    EXPECT_EQ(store->Find("0100000000000000").value().place, 2);
    EXPECT_EQ(store->Count(), 3);
}

TEST_F(SqliteFile, DatabaseOfANewerServerIsNotOpened)
{
    std::string error;
    ASSERT_NE(OpenSqliteStore(path, 1, &error), nullptr) << error;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (999)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(OpenSqliteStore(path, 1, &error), nullptr);
    EXPECT_NE(error.find("migration failed"), std::string::npos) << error;
}

TEST_F(SqliteFile, UnwritablePlaceIsAClearError)
{
    std::string error;
    EXPECT_EQ(OpenSqliteStore(dir + "/missing/folder/ranking.sqlite3", 1, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
