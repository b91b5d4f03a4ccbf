// ride_store_memory.h -- a store that keeps everything in memory, gone when it is destroyed:
// the reference the SQL stores are held to, and a database-free store for handler tests.
#pragma once

#include "ride_store.h"

#include <memory>

std::unique_ptr<RideStore> OpenMemoryStore();
