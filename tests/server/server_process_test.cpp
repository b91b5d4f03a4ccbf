// The server program as an operator runs it: it serves, the moderation commands act on the
// same database while it runs, and SIGINT ends it in order.
#include "ride_store_sqlite.h"
#include "score_intake.h"
#include "server_launch.h"
#include "server_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs the program to its end; its output.
std::string RunToEnd(const std::vector<std::string>& args, int* status)
{
    std::string command = MG_RANKING_SERVER;
    // The command goes through a shell, so the quotes keep spaces and special characters in an
    // argument as they are. An argument must not hold a single quote itself.
    for (const std::string& a : args)
        command += " '" + a + "'";
    // With both outputs on one pipe, a test finds results and error messages in the same string.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    std::string out;
    std::array<char, 256> buffer;
    while (pipe && fgets(buffer.data(), buffer.size(), pipe))
        out += buffer.data();
    *status = pipe ? pclose(pipe) : -1;
    // The status set above is pclose's wait status, not an exit code, so tests that want the code
    // take it with WEXITSTATUS. It is -1 when the shell could not be started.
    return out;
}

// Gives each test its own folder, and with it a database path, a log and at most one running
// server.
class ServerProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/mg-server-process.XXXXXX";
        // mkdtemp writes the real name over the X's, which is why the pattern is a writable array.
        dir = mkdtemp(pattern);
        db = dir + "/ranking.sqlite3";
    }
    void TearDown() override
    {
        // The server has to be gone before its folder is deleted. When the test already ended it,
        // or never started one, the pid is -1 and this does nothing.
        EndServer(server, SIGKILL);
        std::filesystem::remove_all(dir);
    }

    // Starts the server with more options; its error output goes to the log file.
    int Start(const std::vector<std::string>& more = {})
    {
        // Port 0 lets the system pick a free port, so tests can run side by side; LaunchServer
        // reads the real one from the first line printed.
        std::vector<std::string> args = {MG_RANKING_SERVER, "--db", db, "--listen", "127.0.0.1:0"};
        args.insert(args.end(), more.begin(), more.end());
        server = LaunchServer(args, dir + "/log");
        return server.port;
    }

    std::string Log() const
    {
        std::ifstream in(dir + "/log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string dir;
    std::string db;
    LaunchedServer server;
};

TEST_F(ServerProcess, ModerationActsOnTheRunningServersDatabaseAndSigintEndsIt)
{
    const int port = Start();
    ASSERT_GT(port, 0);
    httplib::Client client("127.0.0.1", port);
    // The tick sets both the player and the time: tick 1 rides 10'001 ms and tick 2 rides 10'002
    // ms, under different tokens.
    auto registerRide = [&](uint32_t tick, const char* name) {
        return client.Post("/cgi-bin/ranking/rdiv.cgi",
                           httplib::Params{{"Z", MessageFor(10'000 + tick, TokenOf(tick))},
                                           {"name", name}})->status;
    };
    ASSERT_EQ(registerRide(1, "keep"), 303); // to the page that holds the row
    ASSERT_EQ(registerRide(2, "cheat"), 303);

    int status = 0;
    const std::string cheat = TokenText(TokenOf(2));
    // This runs as a second process on the file the server has open, so the two must share the
    // database without blocking each other out.
    EXPECT_EQ(RunToEnd({"--db", db, "bar", cheat}, &status), "bar " + cheat + ": saved\n");
    EXPECT_EQ(status, 0);
    // The same ride got a 303 before. The 403 shows that the running server sees a bar written by
    // another process, without a restart.
    EXPECT_EQ(registerRide(2, "cheat"), 403);
    const std::string listed = RunToEnd({"--db", db, "list"}, &status);
    EXPECT_NE(listed.find(TokenText(TokenOf(1)) + "    10001 ms  keep"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("cheat"), std::string::npos) << listed;
    EXPECT_EQ(RunToEnd({"--db", db, "remove", TokenText(TokenOf(1))}, &status),
              "remove " + TokenText(TokenOf(1)) + ": removed\n");
    // Removing the same row twice tells the two outcomes apart: the first call reports a removal,
    // the second that there was nothing to remove.
    EXPECT_EQ(RunToEnd({"--db", db, "remove", TokenText(TokenOf(1))}, &status),
              "remove " + TokenText(TokenOf(1)) + ": not found\n");
    EXPECT_EQ(RunToEnd({"--db", db, "list"}, &status), "");

    const int exit = EndServer(server, SIGINT);
    // WIFEXITED is false when the signal itself kills the process, so this passes only if the
    // server handles SIGINT and returns 0 by itself.
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << exit;
    const std::string log = Log();
    EXPECT_NE(log.find("127.0.0.1 POST /cgi-bin/ranking/rdiv.cgi 303"), std::string::npos) << log;
    // "stopped\n" is 8 characters long, so this asks that it be the very end of the log, with
    // nothing written after it.
    EXPECT_EQ(log.substr(log.size() - 8), "stopped\n") << log;
}

// Registrations are written together while others wait; each is answered only once its
// transaction is committed, so a process killed among them keeps every one it answered.
TEST_F(ServerProcess, EveryRegistrationAnsweredOutlivesAKill)
{
    // All clients share one address and each ride comes from a new token, so these three limits
    // are set to 0 to let the flood through.
    const int port = Start({"--quiet", "--address-limit", "0", "--token-limit", "0",
                            "--new-player-limit", "0"});
    ASSERT_GT(port, 0);
    std::mutex mutex;
    std::vector<std::string> answered; // the tokens whose registration got its 303
    // Hands out ride numbers: the increment is atomic, so no two threads send the same token.
    std::atomic<uint32_t> next{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) {
        clients.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            // The short timeouts let a client caught in the middle of a request give up soon after
            // the kill, so the joins below do not hang.
            client.set_connection_timeout(2);
            client.set_read_timeout(2);
            for (uint32_t i; (i = next++) < 5'000;) {
                const InstallToken token = TokenOf(1'000 + i);
                const auto reply = client.Post("/cgi-bin/ranking/rdiv.cgi",
                                               httplib::Params{{"Z", MessageFor(10'000 + i, token)},
                                                               {"name", "rider"}});
                if (!reply)
                    return; // the server is gone
                if (reply->status == 303) {
                    // A token is noted only after its answer has arrived. The server may have
                    // committed more rides than are listed here, but the test demands only the
                    // listed ones.
                    std::lock_guard lock(mutex);
                    answered.push_back(TokenText(token));
                }
            }
        });
    }
    // Waits until 300 rides are answered, for about 5 s at most (500 times 10 ms). With 5'000
    // rides to send, the clients are normally still busy when the kill comes.
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard lock(mutex);
            if (answered.size() >= 300)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EndServer(server, SIGKILL); // in the midst of registrations
    // After the joins no thread writes to answered any more, so it is read below without the lock.
    for (std::thread& client : clients)
        client.join();
    ASSERT_GE(answered.size(), 300u);

    std::string error;
    auto store = OpenSqliteStore(db, 1, &error);
    ASSERT_NE(store, nullptr) << error;
    // At least, not exactly: a ride committed just before the kill may have lost its answer on the
    // way.
    EXPECT_GE(store->Count().value(), static_cast<int64_t>(answered.size()));
    for (const std::string& token : answered)
        EXPECT_GT(store->Find(token).value().place, 0) << token;
}

TEST_F(ServerProcess, BadCommandLineIsRefusedWithAMessage)
{
    int status = 0;
    const std::string out = RunToEnd({"--listen", "nowhere"}, &status);
    // A mistake on the command line ends with 2, while a well-formed command that fails at its
    // work, such as the database below, ends with 1.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("--listen needs HOST:PORT"), std::string::npos) << out;
    const std::string db = RunToEnd({"--db", dir + "/no/such/folder/r.sqlite3"}, &status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(db.find("cannot open the database"), std::string::npos) << db;
}

TEST_F(ServerProcess, HelpAndVersionPrintAndEnd)
{
    int status = 0;
    const std::string help = RunToEnd({"--help"}, &status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // rfind with position 0 can only match at the start, so this means "begins with".
    EXPECT_EQ(help.rfind("usage: mg_ranking_server", 0), 0u) << help;
    EXPECT_NE(help.find("--stop-timeout-ms N"), std::string::npos) << help;
    // On stdout: the error output is left out here.
    FILE* pipe = popen((std::string(MG_RANKING_SERVER) + " --help 2>/dev/null").c_str(), "r");
    ASSERT_TRUE(pipe);
    char first[32] = {};
    EXPECT_TRUE(fgets(first, sizeof first, pipe));
    pclose(pipe);
    EXPECT_EQ(std::string(first).rfind("usage:", 0), 0u) << first;

    EXPECT_EQ(RunToEnd({"--version"}, &status).rfind("mg_ranking_server ", 0), 0u);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ServerProcess, ModerationRefusesADatabaseThatDoesNotExist)
{
    int status = 0;
    const std::string missing = dir + "/mistyped.sqlite3";
    const std::string out = RunToEnd({"--db", missing, "remove", TokenText(TokenOf(1))}, &status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("no database at " + missing), std::string::npos) << out;
    // Opening an SQLite file commonly creates it, so a mistyped path could otherwise leave an
    // empty database behind.
    EXPECT_FALSE(std::filesystem::exists(missing)) << "no empty database was made";
}

TEST_F(ServerProcess, ASecondServerOnTheSamePortRefusesToStart)
{
    const int port = Start();
    ASSERT_GT(port, 0);
    int status = 0;
    const std::string address = "127.0.0.1:" + std::to_string(port);
    // The second server gets a database of its own, so the port is the only thing the two can
    // clash over.
    const std::string out = RunToEnd({"--db", dir + "/second.sqlite3", "--listen", address}, &status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("cannot listen on " + address + ": "), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "the reason in one line: " << out;
}

} // namespace
