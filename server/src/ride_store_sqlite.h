// ride_store_sqlite.h -- the embedded default store: one SQLite file in WAL mode, created and
// migrated on first open. Writes go through one connection (SQLite has one writer at a time
// anyway); reads use a small pool of their own connections so they never wait for a write.
// The players' table is the all-time board itself; the boards' table holds the days and weeks.
#pragma once

#include "ride_store.h"

#include <cstddef>
#include <memory>
#include <string>

// Opens (creating when missing) and migrates the database at path. nullptr, with a reason in
// *error, when it cannot be opened or migrated.
// readers: connections for reads (at least 1).
std::unique_ptr<RideStore> OpenSqliteStore(const std::string& path, size_t readers,
                                           std::string* error);
