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

// Gives each test a new folder and the path of a database in it. The file itself does not exist
// until a test makes it.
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
        // The inner scope closes this store before the file is opened again, so what is read below
        // can only come from disk.
        auto store = OpenSqliteStore(path, 2, &error);
        ASSERT_NE(store, nullptr) << error;
        ASSERT_EQ(store->SaveIfBest(Ride{"0100000000000000", "kept", 7'000, TimeText(7'000), 5}),
                  StoreResult::Saved);
    }
    // A clean close leaves no log behind.
    EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0);
    // A second store on the same path finds the schema already in place and must keep the row;
    // with no other ride it stands first.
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
    // Only the first migration is applied and recorded by hand, so opening the store has to run
    // all the later ones over rows that are already there. The third ride ties with the first at
    // 9'000 ms but was registered later.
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
    // The longest ride ranks first, and of equal times the earlier registration. That makes a
    // first, c second (registered at 2, against 1 for a) and b third with 7'000 ms.
    EXPECT_EQ(store->Count(), 3);
    EXPECT_EQ(store->Find("0300000000000000").value().place, 2);
    EXPECT_EQ(store->Find("0200000000000000").value().place, 3);
    // A new ride of 8'000 ms would have the two of 9'000 ms above it and b below, so third.
    EXPECT_EQ(store->PlaceFor({8'000}, "0400000000000000"), 3);
    const RankedRide c = store->Find("0300000000000000").value();
    EXPECT_TRUE(IsPublicId(c.ride.publicId)) << "rows already there get a public id";
    const std::vector<RankedRide> page = store->Rows(0, 3).value();
    ASSERT_EQ(page.size(), 3u);
    for (const RankedRide& row : page)
        EXPECT_EQ(row.ride.publicId, store->Find(row.ride.token).value().ride.publicId) << "on the page too";
    EXPECT_EQ(store->FindByPublicId(c.ride.publicId).value().ride.token, "0300000000000000");
    // The capital C finds the rider "c", so the migration must also have given old rows whatever
    // the search without case needs.
    EXPECT_EQ(store->Search("C", 0, 10).value().at(0).ride.token, "0300000000000000");
    // b improves from 7'000 to 10'000 ms and takes the lead, which moves a from first to second.
    // The count stays 3, because a better ride replaces the player's row.
    ASSERT_EQ(store->SaveIfBest(Ride{"0200000000000000", "b", 10'000, TimeText(10'000), 3}),
              StoreResult::Saved);
    EXPECT_EQ(store->Find("0100000000000000").value().place, 2);
    EXPECT_EQ(store->Count(), 3);
}

// A database as the schema before the players' table became the all-time board left it: the
// all-time board a copy of the players' rows, days and weeks beside it, and their counts.
TEST_F(SqliteFile, BoardsOfTheLastSchemaKeepTheirRowsAndPlacesWhenMigrated)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string older = "CREATE TABLE schema_version (version INTEGER NOT NULL);";
    // Replays the migrations up to version 9 and records each one, just as a server of that schema
    // would have left the file. Opening the store below then has only the steps after 9 to run.
    for (const Migration& step : Migrations()) {
        if (step.version <= 9)
            older += std::string(MigrationText(step, SqlDialect::Sqlite)) +
                     "INSERT INTO schema_version (version) VALUES (" + std::to_string(step.version) + ");";
    }
    // a and c tie at 9 s (a verified, so above c); b has a better day than week; d is on last
    // week's board only, beside all time.
    older +=
        "INSERT INTO rides (token, name, time_ms, time_text, registered_ms, public_id, name_key, verified)"
        " VALUES ('0100000000000000', 'a', 9000, '  9.000', 5, 'pa', CAST('a' AS BLOB), 1),"
        " ('0200000000000000', 'b', 7000, '  7.000', 1, 'pb', CAST('b' AS BLOB), 0),"
        " ('0300000000000000', 'c', 9000, '  9.000', 2, 'pc', CAST('c' AS BLOB), 0),"
        " ('0400000000000000', 'd', 3000, '  3.000', 1, 'pd', CAST('d' AS BLOB), 0);"
        "INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms, verified, public_id)"
        " SELECT '', token, name, time_ms, time_text, registered_ms, verified, public_id FROM rides;"
        "INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms, verified, public_id)"
        " VALUES ('day:2026-12-19', '0200000000000000', 'b', 6000, '  6.000', 9, 0, 'pb'),"
        " ('day:2026-12-19', '0300000000000000', 'c', 5000, '  5.000', 8, 0, 'pc'),"
        " ('week:2026-12-14', '0200000000000000', 'b', 7000, '  7.000', 1, 0, 'pb'),"
        " ('week:2026-12-07', '0400000000000000', 'd', 3000, '  3.000', 1, 0, 'pd');"
        "DELETE FROM board_counts;"
        "INSERT INTO board_counts (board, level, bucket, stripe, rides)"
        " SELECT board, 0, 0, 0, COUNT(*) FROM board_rides GROUP BY board;";
    // The counts are kept in ever finer buckets of time: level 1 drops 24 bits, level 5 none. A
    // ride of 9'000 ms is in bucket 2 at level 3 (9000 >> 12), in 140 at level 4 (9000 >> 6) and
    // in 9000 at level 5. Level 0, filled above, is the whole board. These rows must agree with
    // board_rides, since the test stands in for the server that would have written them.
    for (const auto& [level, shift] : {std::pair{1, 24}, {2, 18}, {3, 12}, {4, 6}, {5, 0}}) {
        const std::string bucket = "(time_ms >> " + std::to_string(shift) + ")";
        older += "INSERT INTO board_counts (board, level, bucket, stripe, rides) SELECT board, " +
                 std::to_string(level) + ", " + bucket + ", 0, COUNT(*) FROM board_rides GROUP BY board, " +
                 bucket + ";";
    }
    ASSERT_EQ(sqlite3_exec(db, older.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    std::string error;
    auto store = OpenSqliteStore(path, 1, &error);
    ASSERT_NE(store, nullptr) << error;
    // Writes a board as one line of place:name/publicId, so that a single comparison checks order,
    // places and public ids together.
    auto board = [&](const std::string& key) {
        std::string shown;
        const std::vector<RankedRide> rows = store->BoardRows(key, 0, 10).value();
        for (const RankedRide& row : rows)
            shown += std::to_string(row.place) + ":" + row.ride.name + "/" + row.ride.publicId + " ";
        return shown;
    };
    // a stands above c although it registered later (5 against 2): at equal times a verified ride
    // comes before an unverified one.
    EXPECT_EQ(board(""), "1:a/pa 2:c/pc 3:b/pb 4:d/pd ");
    // Here b leads with 6'000 ms against 5'000 for c. These are the day's own times, not the
    // all-time ones, where c is ahead.
    EXPECT_EQ(board("day:2026-12-19"), "1:b/pb 2:c/pc ");
    EXPECT_EQ(board("week:2026-12-14"), "1:b/pb ");
    EXPECT_EQ(board("week:2026-12-07"), "1:d/pd ");
    EXPECT_EQ(store->Count(), 4);
    EXPECT_EQ(store->BoardCount("day:2026-12-19"), 2);
    // The place is asked for by token, on a named board, by public id and by search, and the
    // answers must agree with the boards shown above.
    EXPECT_EQ(store->Find("0300000000000000").value().place, 2);
    EXPECT_EQ(store->FindOnBoard("", "0300000000000000").value().place, 2);
    EXPECT_EQ(store->FindOnBoard("day:2026-12-19", "0300000000000000").value().place, 2);
    EXPECT_EQ(store->FindByPublicId("pb").value().place, 3);
    EXPECT_EQ(store->Search("C", 0, 10).value().at(0).place, 2);
    EXPECT_EQ(store->PlaceFor({9'000, true}, "0500000000000000"), 2) << "below the verified tie";
    // Without the mark the same time falls below both a and c, so third.
    EXPECT_EQ(store->PlaceFor({9'000, false}, "0500000000000000"), 3);

    // The moves and removals that follow keep every board and its counts.
    ASSERT_EQ(store->SaveIfBest(Ride{"0400000000000000", "d", 9'500, TimeText(9'500), 1'797'667'200'000}),
              StoreResult::Saved);
    // 9'500 ms beats the two rides of 9'000, so d goes from last to first. The registration time
    // falls on the day and in the week of the boards above, so d joins those as well.
    EXPECT_EQ(board(""), "1:d/pd 2:a/pa 3:c/pc 4:b/pb ");
    EXPECT_EQ(board("day:2026-12-19"), "1:d/pd 2:b/pb 3:c/pc ");
    // One removal takes b off all time, the day and the week at once. The week's board is left
    // with d alone, which its count must show too.
    ASSERT_EQ(store->Remove("0200000000000000"), StoreResult::Saved);
    EXPECT_EQ(board(""), "1:d/pd 2:a/pa 3:c/pc ");
    EXPECT_EQ(board("day:2026-12-19"), "1:d/pd 2:c/pc ");
    EXPECT_EQ(board("week:2026-12-14"), "1:d/pd ");
    EXPECT_EQ(store->Count(), 3);
    EXPECT_EQ(store->BoardCount("week:2026-12-14"), 1);
    // The store is closed first, so that the plain connection below sees the file as the store
    // leaves it.
    store.reset();

    // All time is the players' table alone: no copy of it is left on the boards.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* copies = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM board_rides WHERE board = ''", -1, &copies, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(copies), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(copies, 0), 0);
    // SQLite does not close a connection that still has an open statement, so this has to come
    // before sqlite3_close.
    sqlite3_finalize(copies);
    sqlite3_close(db);
}

TEST_F(SqliteFile, DatabaseOfANewerServerIsNotOpened)
{
    std::string error;
    // Creates the file with the current schema. The store is a temporary and is closed again at
    // the end of this statement, before the file is opened by hand.
    ASSERT_NE(OpenSqliteStore(path, 1, &error), nullptr) << error;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // Version 999 plays the part of a schema from a later server. The store must refuse the file
    // instead of working on tables it does not know.
    ASSERT_EQ(sqlite3_exec(db, "INSERT INTO schema_version (version) VALUES (999)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(OpenSqliteStore(path, 1, &error), nullptr);
    EXPECT_NE(error.find("migration failed"), std::string::npos) << error;
}

TEST_F(SqliteFile, UnwritablePlaceIsAClearError)
{
    std::string error;
    // The folders above the file are not created on the way: the open fails and the reason comes
    // back in error.
    EXPECT_EQ(OpenSqliteStore(dir + "/missing/folder/ranking.sqlite3", 1, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
