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
};

} // namespace

std::span<const Migration> Migrations()
{
    return kMigrations;
}

bool Migrate(MigrationTarget& target)
{
    const std::optional<int> applied = target.AppliedVersion();
    if (!applied)
        return false;
    const std::span<const Migration> all = Migrations();
    if (*applied > all.back().version)
        return false; // written by a newer server: do not guess at its rows
    for (const Migration& step : all) {
        if (step.version > *applied && !target.Apply(step.version, step.sql))
            return false;
    }
    return true;
}
