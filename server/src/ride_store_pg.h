// ride_store_pg.h -- the shared store: PostgreSQL, so that several server processes (on one
// machine or several) serve one ranking. The schema is migrated at open, under a lock, so
// processes that start together do not race. Each call borrows one of a fixed pool of
// connections; a connection that broke is reset once before a call answers Unavailable.
#pragma once

#include "ride_store.h"

#include <cstddef>
#include <memory>
#include <string>

// conninfo: a libpq connection string ("host=... dbname=..." or "postgresql://...").
// nullptr, with a reason in *error, when it cannot connect or migrate.
std::unique_ptr<RideStore> OpenPgStore(const std::string& conninfo, size_t connections,
                                       std::string* error);

// True when a --db value names a PostgreSQL database rather than a SQLite file.
bool IsPgConnectionString(const std::string& db);
