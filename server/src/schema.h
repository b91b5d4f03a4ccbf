// schema.h -- the ranking's one schema, as migrations that every SQL store applies at start,
// in order, each in its own transaction. The SQL is plain enough for SQLite and PostgreSQL,
// except where a migration gives SQLite a text of its own for a form only it has.
// A released migration never changes; a change of the schema is a new row.
#pragma once

#include <optional>
#include <span>

struct Migration {
    int version;
    const char* sql;                 // for every store; "" when there is nothing to do
    const char* sqliteSql = nullptr; // SQLite's own text, where it has one
};

std::span<const Migration> Migrations();

enum class SqlDialect { Sqlite, Postgres };

// The text a store of that dialect applies for a migration.
const char* MigrationText(const Migration& migration, SqlDialect dialect);

// The write a health check commits: a row of the version table changed and changed back in
// one transaction (a row rewritten as it is would not reach the file). On failure the
// transaction may still be open: roll it back.
inline constexpr const char* kProbeWrite =
    "BEGIN; UPDATE schema_version SET version = -version;"
    " UPDATE schema_version SET version = -version; COMMIT";

// What a store offers the migration runner.
class MigrationTarget {
public:
    virtual ~MigrationTarget() = default;
    // Creates the version table when missing and returns the applied version (0 for a new
    // database); nullopt on failure.
    virtual std::optional<int> AppliedVersion() = 0;
    // Runs sql and records version, both in one transaction; false (and nothing changed) on
    // failure.
    virtual bool Apply(int version, const char* sql) = 0;
};

// Applies the migrations above the target's version. False when one failed or the database
// is newer than this program.
bool Migrate(MigrationTarget& target, SqlDialect dialect);
