#include "schema.h"

namespace {

constexpr Migration kMigrations[] = {
    {1, "CREATE TABLE rides ("
        "  token TEXT PRIMARY KEY,"
        "  name TEXT NOT NULL,"
        "  time_ms BIGINT NOT NULL,"
        "  time_text TEXT NOT NULL,"
        "  registered_ms BIGINT NOT NULL);"
        "CREATE INDEX rides_by_rank ON rides (time_ms DESC, registered_ms, token);"
        "CREATE TABLE barred_tokens ("
        "  token TEXT PRIMARY KEY,"
        "  barred_ms BIGINT NOT NULL);"},
    // The counts that find a place without walking the table (rank_buckets.h), filled from
    // the rows already there. Level 0 is the total; the divisors are 2^24, 2^18, 2^12, 2^6.
    {2, "CREATE TABLE rank_counts ("
        "  level INTEGER NOT NULL,"
        "  bucket BIGINT NOT NULL,"
        "  rides BIGINT NOT NULL,"
        "  PRIMARY KEY (level, bucket));"
        "INSERT INTO rank_counts (level, bucket, rides) SELECT 0, 0, COUNT(*) FROM rides;"
        "INSERT INTO rank_counts (level, bucket, rides)"
        "  SELECT 1, time_ms / 16777216, COUNT(*) FROM rides GROUP BY time_ms / 16777216;"
        "INSERT INTO rank_counts (level, bucket, rides)"
        "  SELECT 2, time_ms / 262144, COUNT(*) FROM rides GROUP BY time_ms / 262144;"
        "INSERT INTO rank_counts (level, bucket, rides)"
        "  SELECT 3, time_ms / 4096, COUNT(*) FROM rides GROUP BY time_ms / 4096;"
        "INSERT INTO rank_counts (level, bucket, rides)"
        "  SELECT 4, time_ms / 64, COUNT(*) FROM rides GROUP BY time_ms / 64;"
        "INSERT INTO rank_counts (level, bucket, rides)"
        "  SELECT 5, time_ms, COUNT(*) FROM rides GROUP BY time_ms;"},
    // A player's public id (player_keys.h) and the folded name the search runs on. BYTEA
    // is bytes in PostgreSQL; in SQLite the name gives no text affinity, so the key stays
    // the blob it is bound as, and both compare it byte by byte whatever the collation.
    // Rows already there get both when a store opens.
    {3, "ALTER TABLE rides ADD COLUMN public_id TEXT;"
        "ALTER TABLE rides ADD COLUMN name_key BYTEA;"
        "CREATE UNIQUE INDEX rides_by_public_id ON rides (public_id);"
        "CREATE INDEX rides_by_name_key ON rides (name_key, token);"},
    // Boards (periods.h): each player's best ride of all time (board ''), of a day and of a
    // week, ranked by the same counts; the players' own rows stay in rides.
    {4, "CREATE TABLE board_rides ("
        "  board TEXT NOT NULL,"
        "  token TEXT NOT NULL,"
        "  name TEXT NOT NULL,"
        "  time_ms BIGINT NOT NULL,"
        "  time_text TEXT NOT NULL,"
        "  registered_ms BIGINT NOT NULL,"
        "  PRIMARY KEY (board, token));"
        "CREATE INDEX board_rides_by_rank ON board_rides (board, time_ms DESC, registered_ms, token);"
        "CREATE INDEX board_rides_by_token ON board_rides (token);"
        "CREATE TABLE board_counts ("
        "  board TEXT NOT NULL,"
        "  level INTEGER NOT NULL,"
        "  bucket BIGINT NOT NULL,"
        "  rides BIGINT NOT NULL,"
        "  PRIMARY KEY (board, level, bucket));"
        "INSERT INTO board_rides (board, token, name, time_ms, time_text, registered_ms)"
        "  SELECT '', token, name, time_ms, time_text, registered_ms FROM rides;"
        "INSERT INTO board_counts (board, level, bucket, rides)"
        "  SELECT '', level, bucket, rides FROM rank_counts;"
        "DROP TABLE rank_counts;"
        "DROP INDEX IF EXISTS rides_by_rank;"},
    // Rides played back from their replays (replay_check.h): a row's verified mark (also on
    // the boards) and the replay of its ride, and the replays played back but not registered
    // yet, one a player.
    {5, "ALTER TABLE rides ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE board_rides ADD COLUMN verified INTEGER NOT NULL DEFAULT 0;"
        "ALTER TABLE rides ADD COLUMN replay BYTEA;"
        "CREATE TABLE pending_replays ("
        "  token TEXT PRIMARY KEY,"
        "  receipt TEXT NOT NULL,"
        "  time_ms BIGINT NOT NULL,"
        "  replay BYTEA NOT NULL,"
        "  received_ms BIGINT NOT NULL);"
        "CREATE INDEX pending_replays_by_receipt ON pending_replays (receipt);"
        "CREATE INDEX pending_replays_by_age ON pending_replays (received_ms);"},
    // A verified ride ranks above an unverified one of the same time.
    {6, "DROP INDEX board_rides_by_rank;"
        "CREATE INDEX board_rides_by_rank ON board_rides"
        "  (board, time_ms DESC, verified DESC, registered_ms, token);"},
    // Counts in stripes (rank_buckets.h): the counts already there become stripe 0, which is
    // also where counts written without a stripe go.
    {7, "CREATE TABLE striped_counts ("
        "  board TEXT NOT NULL,"
        "  level INTEGER NOT NULL,"
        "  bucket BIGINT NOT NULL,"
        "  stripe INTEGER NOT NULL DEFAULT 0,"
        "  rides BIGINT NOT NULL,"
        "  PRIMARY KEY (board, level, bucket, stripe));"
        "INSERT INTO striped_counts (board, level, bucket, stripe, rides)"
        "  SELECT board, level, bucket, 0, rides FROM board_counts;"
        "DROP TABLE board_counts;"
        "ALTER TABLE striped_counts RENAME TO board_counts;"},
    // A page's rows from the ranking index alone: a board's rows carry their player's public
    // id, and the index holds every column a page shows, so that the rows of a page are a few
    // neighbouring index pages rather than a table row and a player's row for each.
    // The index goes first, so that the copy does not keep it up row by row.
    {8, "DROP INDEX board_rides_by_rank;"
        "ALTER TABLE board_rides ADD COLUMN public_id TEXT;"
        "UPDATE board_rides SET public_id = r.public_id FROM rides r WHERE r.token = board_rides.token;"
        "CREATE INDEX board_rides_by_rank ON board_rides"
        "  (board, time_ms DESC, verified DESC, registered_ms, token, name, time_text, public_id);"},
    // In SQLite the counts become a table without rowids, ordered by their key: an upsert
    // or a read of a bucket is one lookup instead of the key's index and then the table
    // (fewer pages a registration writes, half the lookups of a page's start). PostgreSQL's
    // table stays as it is.
    {9, "",
        "CREATE TABLE counts_by_key ("
        "  board TEXT NOT NULL,"
        "  level INTEGER NOT NULL,"
        "  bucket BIGINT NOT NULL,"
        "  stripe INTEGER NOT NULL DEFAULT 0,"
        "  rides BIGINT NOT NULL,"
        "  PRIMARY KEY (board, level, bucket, stripe)) WITHOUT ROWID;"
        "INSERT INTO counts_by_key (board, level, bucket, stripe, rides)"
        "  SELECT board, level, bucket, stripe, rides FROM board_counts;"
        "DROP TABLE board_counts;"
        "ALTER TABLE counts_by_key RENAME TO board_counts;"},
    // In SQLite the players' table is the all-time board: it gets the ranking index that
    // holds every column a page shows, and the boards' table keeps the days and weeks only,
    // as a table without rowids ordered by board and token, whose ranking index is its only
    // other one. A registration writes two rows' worth of index pages fewer for the copy of
    // all time and one less for each period's row (the table beside its key, and the index
    // by token: a token's rows are found board by board). PostgreSQL's tables stay as they
    // are.
    {10, "",
        "CREATE INDEX rides_in_ranking_order ON rides"
        "  (time_ms DESC, verified DESC, registered_ms, token, name, time_text, public_id);"
        "CREATE TABLE period_rides ("
        "  board TEXT NOT NULL,"
        "  token TEXT NOT NULL,"
        "  name TEXT NOT NULL,"
        "  time_ms BIGINT NOT NULL,"
        "  time_text TEXT NOT NULL,"
        "  registered_ms BIGINT NOT NULL,"
        "  verified INTEGER NOT NULL DEFAULT 0,"
        "  public_id TEXT,"
        "  PRIMARY KEY (board, token)) WITHOUT ROWID;"
        "INSERT INTO period_rides (board, token, name, time_ms, time_text, registered_ms, verified,"
        "  public_id)"
        "  SELECT board, token, name, time_ms, time_text, registered_ms, verified, public_id"
        "  FROM board_rides WHERE board <> '';"
        "DROP TABLE board_rides;"
        "ALTER TABLE period_rides RENAME TO board_rides;"
        "CREATE INDEX board_rides_by_rank ON board_rides"
        "  (board, time_ms DESC, verified DESC, registered_ms, token, name, time_text, public_id);"},
};

} // namespace

std::span<const Migration> Migrations()
{
    return kMigrations;
}

const char* MigrationText(const Migration& migration, SqlDialect dialect)
{
    return dialect == SqlDialect::Sqlite && migration.sqliteSql ? migration.sqliteSql : migration.sql;
}

bool Migrate(MigrationTarget& target, SqlDialect dialect)
{
    const std::optional<int> applied = target.AppliedVersion();
    if (!applied)
        return false;
    const std::span<const Migration> all = Migrations();
    if (*applied > all.back().version)
        return false; // written by a newer server: do not guess at its rows
    for (const Migration& step : all) {
        if (step.version > *applied && !target.Apply(step.version, MigrationText(step, dialect)))
            return false;
    }
    return true;
}
