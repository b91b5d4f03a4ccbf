// The server program under a flood it must shrug off, bounded and on loopback: 10,000 idle
// connections and 1,000 clients sending a byte a second are held while 100 ordinary page
// reads come at 10 a second. Every read succeeds, with p99 at most 50 ms above the p99 of the
// same reads from a second server with no flood, made in turns with them: a busy machine
// delays both alike, a server that the flood holds up falls behind its twin. The server's
// memory stays under its bound, and SIGTERM in the middle of it all ends the server within
// its stop bound with exit code 0. The clients come from 200 loopback addresses, so that the
// default per-address cap holds them.
#include "server_launch.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kIdle = 10'000;
constexpr int kSlow = 1'000;
constexpr int kReads = 100;
constexpr auto kReadEvery = std::chrono::milliseconds(100); // 10 a second
constexpr int kAddresses = 200;                              // 127.0.1.1 ... 127.0.1.200
constexpr double kP99OverTwinMs = 50; // what the flood may add to a read's p99
// 11,000 connections: what the server keeps for one is a few hundred bytes (about 32 MiB in
// all was measured); the bound leaves room for its threads, the database's cache and the
// allocator's slack, and is far below a thread or a buffer per connection.
constexpr long kRssBoundKb = 96 * 1024;
constexpr auto kStopBound = std::chrono::seconds(5); // the server's --stop-timeout-ms default
constexpr auto kStopSlack = std::chrono::seconds(2);  // the process's own exit

// A connection from 127.0.1.<1 + index % kAddresses>; -1 when it could not be made.
int ConnectFrom(int index, int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl((127u << 24) | (1u << 8) | static_cast<uint32_t>(1 + index % kAddresses));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool SendAll(int fd, const std::string& bytes)
{
    return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// The status of the answer the server sends on fd before closing it (0 for none in 5 s).
int StatusOfAnswer(int fd)
{
    std::string in;
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end && in.find("\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        in.append(buffer, static_cast<size_t>(n));
    }
    return in.rfind("HTTP/1.1 ", 0) == 0 && in.size() >= 12 ? std::stoi(in.substr(9, 3)) : 0;
}

// Reads one page on a connection of its own, as a browser's first; the time it took from
// `due`, and whether it was answered 200.
struct Read {
    double ms;
    bool ok;
};

Read ReadPage(int port, Clock::time_point due)
{
    const int fd = ConnectFrom(kAddresses - 1, port);
    const bool sent = fd >= 0 && SendAll(fd, "GET /cgi-bin/ranking/rdiv.cgi HTTP/1.1\r\nHost: x\r\n"
                                             "Connection: close\r\n\r\n");
    const int status = sent ? StatusOfAnswer(fd) : 0;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
    if (fd >= 0)
        close(fd);
    return {ms, status == 200};
}

double P99(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() * 99 / 100 - 1];
}

long RssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

TEST(ServerFlood, HoldsIdleAndSlowClientsAndStillAnswersAndStopsInTime)
{
    // Descriptors: ours for the clients, the server's own for them again (it raises its own).
    constexpr rlim_t kNeeded = kIdle + kSlow + 512;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < kNeeded)
        GTEST_SKIP() << "the file limit cannot be raised to " << kNeeded << " (hard limit "
                     << limit.rlim_max << "); the flood needs that many connections";
    limit.rlim_cur = std::max(limit.rlim_cur, kNeeded);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);

    char pattern[] = "/tmp/mg-flood-test.XXXXXX";
    const std::string dir = mkdtemp(pattern);
    // Timeouts longer than the test, so that the server holds every client the whole time
    // instead of shedding them: what is shown is that holding them costs nothing.
    const auto launch = [&](const std::string& name) {
        return LaunchServer({MG_RANKING_SERVER, "--db", dir + "/" + name + ".sqlite3", "--listen",
                             "127.0.0.1:0", "--idle-timeout-ms", "120000", "--request-timeout-ms",
                             "120000", "--address-limit", "0"},
                            dir + "/" + name + ".log");
    };
    LaunchedServer server = launch("flooded");
    LaunchedServer twin = launch("twin");
    struct EndsAnyway {
        LaunchedServer& server;
        ~EndsAnyway() { EndServer(server, SIGKILL); } // after a failed assertion too
    } ends{server}, twinEnds{twin};
    ASSERT_GT(server.port, 0);
    ASSERT_GT(twin.port, 0);

    std::vector<int> idle;
    for (int i = 0; i < kIdle; ++i) {
        const int fd = ConnectFrom(i, server.port);
        ASSERT_GE(fd, 0) << "idle connection " << i << ": " << std::strerror(errno);
        idle.push_back(fd);
    }
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        const int fd = ConnectFrom(i, server.port);
        ASSERT_GE(fd, 0) << "slow client " << i;
        ASSERT_TRUE(SendAll(fd, "GET /cgi-bin/ranking/rdiv.cgi HTTP/1.1\r\n"));
        slow.push_back(fd);
    }
    // The slow clients' byte a second, a header line that never ends.
    std::atomic<bool> flooding{true};
    std::thread trickle([&] {
        while (flooding) {
            for (int fd : slow)
                SendAll(fd, "X");
            for (int i = 0; i < 10 && flooding; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });

    // Ordinary reads at a fixed rate, one from each server in turns, the first alternating.
    std::vector<double> flooded, unflooded;
    int failed = 0, twinFailed = 0;
    long rssKb = 0;
    const auto start = Clock::now();
    for (int i = 0; i < kReads; ++i) {
        const auto due = start + i * kReadEvery;
        std::this_thread::sleep_until(due);
        const bool floodedFirst = i % 2 == 0;
        const Read first = ReadPage(floodedFirst ? server.port : twin.port, due);
        const Read second = ReadPage(floodedFirst ? twin.port : server.port, Clock::now());
        const Read& ofFlooded = floodedFirst ? first : second;
        const Read& ofTwin = floodedFirst ? second : first;
        flooded.push_back(ofFlooded.ms);
        unflooded.push_back(ofTwin.ms);
        failed += ofFlooded.ok ? 0 : 1;
        twinFailed += ofTwin.ok ? 0 : 1;
        if (i == kReads / 2)
            rssKb = RssKb(server.pid);
    }
    const double p99 = P99(flooded), twinP99 = P99(unflooded);
    std::printf("flood: %d idle, %d slow; %d reads p99 %.2f ms (twin without the flood %.2f ms),"
                " max %.2f ms, %d failed; server RSS %ld KiB\n",
                kIdle, kSlow, kReads, p99, twinP99, *std::max_element(flooded.begin(), flooded.end()),
                failed, rssKb);
    EXPECT_EQ(failed, 0);
    ASSERT_EQ(twinFailed, 0) << "the twin's reads are the measure; they must all be answered";
    EXPECT_LE(p99, twinP99 + kP99OverTwinMs);
    EXPECT_GT(rssKb, 0);
    EXPECT_LE(rssKb, kRssBoundKb);

    // SIGTERM with the flood still on: the held clients are closed, the server ends in time.
    const auto stopAt = Clock::now();
    kill(server.pid, SIGTERM);
    int status = -1;
    while (Clock::now() - stopAt < kStopBound + kStopSlack + std::chrono::seconds(5)) {
        if (waitpid(server.pid, &status, WNOHANG) == server.pid)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto stopped = Clock::now() - stopAt;
    flooding = false;
    trickle.join();
    std::printf("flood: SIGTERM to exit %.0f ms\n",
                std::chrono::duration<double, std::milli>(stopped).count());
    if (!WIFEXITED(status) && !WIFSIGNALED(status))
        EndServer(server, SIGKILL);
    else
        server.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_LE(stopped, kStopBound + kStopSlack);

    for (int fd : idle)
        close(fd);
    for (int fd : slow)
        close(fd);
    std::filesystem::remove_all(dir);
}

} // namespace
