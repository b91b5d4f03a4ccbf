// Test support for the ranking server: fresh stores of every kind, a real server on a
// loopback port, score messages made the way the game makes them, and gzip decoded as a client decodes it.
#pragma once

#include "http_server.h"
#include "ranking_app.h"
#include "records/core/mg_info_record.h"
#include "ride_store.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>

enum class StoreKind { Memory, Sqlite, Postgres };
const char* StoreKindName(StoreKind kind);
// Test names and failure messages show the store by name, not as raw bytes.
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << StoreKindName(kind); }

// A migrated, empty store and whatever holds it (a temporary file, a database of the test
// cluster), removed when it goes. PostgreSQL needs the cluster that the tests' fixture starts
// (MG_TEST_PG_STATE names its state file); without it the test is skipped, except in CI.
struct FreshStore {
    std::unique_ptr<RideStore> store;
    std::string sqliteDir;  // Sqlite: its temporary folder
    std::string pgDatabase; // Postgres: its database
    std::string connInfo;   // Postgres: how to reach it
    ~FreshStore();
};
std::unique_ptr<FreshStore> OpenFreshStore(StoreKind kind);
// Runs one statement that returns no rows on a PostgreSQL database; a failure is a test failure.
bool RunPgStatement(const std::string& connInfo, const std::string& sql);

// A test over each kind of store: SetUp opens a fresh one (PostgreSQL cases are skipped
// without the test cluster, and fail without it in CI).
class StoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override;
    RideStore& Store() { return *fresh->store; }

    std::unique_ptr<FreshStore> fresh;
};

// A token as the game makes one: (tick ms, calendar seconds).
InstallToken TokenOf(uint32_t tick);

// The sealed message the game would send for a ride of ms by token.
std::string MessageFor(uint32_t ms, const InstallToken& token);

// A clock the test moves by hand (calendar ms).
struct ManualClock {
    int64_t nowMs = 1'766'000'000'000; // December 2025
    CalendarClock Get() { return [this] { return nowMs; }; }
};

// The app behind a real HttpServer on 127.0.0.1 (a free port), serving on its own thread.
class LoopbackServer {
public:
    LoopbackServer(RideStore& store, CalendarClock clock, const RankingLimits& limits);
    ~LoopbackServer();
    int Port() const { return m_server.Port(); }
    httplib::Client Client() const;

private:
    RankingApp m_app;
    HttpServer m_server;
    std::thread m_thread;
};

// Limits that never get in a test's way (it sets its own to test them).
RankingLimits OpenLimits();

// The bytes a gzip stream holds, as a client decodes them; nullopt when it is not whole and
// valid gzip.
std::optional<std::string> Gunzipped(std::string_view gzip);
