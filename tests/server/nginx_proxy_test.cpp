// The deployment for a public ranking, on loopback: two server processes on one PostgreSQL
// behind nginx with the shipped site file (nginx as an unprivileged user, with a
// configuration of its own around that file). A registration through the proxy lands once,
// and each server limits and logs the client the proxy names, not the proxy.
#include "server_launch.h"
#include "server_test_support.h"

#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this. It is handed to posix_spawnp so that nginx
// starts with the environment of the test.
extern char** environ;

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";

// A file that can't be opened gives an empty string and no error, so this can be used in a failure
// message even when the log was never written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port nothing listens on now.
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // Binding to port 0 makes the system choose, and getsockname tells what it chose. The result
    // stays 0 if either call fails. Closing the socket gives the port up again for nginx to bind.
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// A bare TCP connect that sends nothing. nginx passes on a request only once it has one, so
// probing the proxy this way does not use up a turn of the upstream servers.
bool Accepts(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// The shipped site file with this test's ports: nginx on `port`, the upstream servers.
std::string SiteFor(const std::string& shipped, int port, const std::vector<int>& servers)
{
    std::istringstream in(shipped);
    std::string out;
    bool serversWritten = false;
    for (std::string line; std::getline(in, line);) {
        // A line that is blank or all spaces has no first character to find, and substr with npos
        // would throw; starting at line.size() gives an empty string instead. Only spaces are cut
        // off, not tabs.
        const std::string trimmed = line.substr(line.find_first_not_of(' ') == std::string::npos
                                                    ? line.size() : line.find_first_not_of(' '));
        // The whole line must match, so if the site file comes to write its listen line
        // differently, it is copied unchanged and nginx does not open the test's port.
        if (trimmed == "listen 80;") {
            out += "    listen 127.0.0.1:" + std::to_string(port) + ";\n";
        } else if (trimmed.rfind("listen [::]", 0) == 0) {
            // The IPv6 listen lines are dropped, which leaves the loopback port written above.
            continue;
        } else if (trimmed.rfind("server 127.0.0.1:", 0) == 0) {
            // The first upstream server line is replaced by the full list and the later ones are
            // dropped. With ports 5001 and 5002, two lines come out however many the shipped file
            // has.
            if (!serversWritten) {
                for (int server : servers)
                    out += "    server 127.0.0.1:" + std::to_string(server) + ";\n";
            }
            serversWritten = true;
        } else {
            out += line + "\n";
        }
    }
    return out;
}

// Owns all that a test starts: the database, the directory, the servers and nginx. GoogleTest
// calls TearDown even when SetUp failed or skipped, so the members' first values must be ones that
// TearDown can handle.
class BehindNginx : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing nginx or database skips the test on a developer's machine but fails it under
        // CI, where a skip could go unnoticed. Both macros return from SetUp, so nothing below
        // them runs.
        if (access(kNginx, X_OK) != 0) {
            if (std::getenv("CI"))
                FAIL() << "nginx is not installed";
            GTEST_SKIP() << "nginx is not installed";
        }
        if (!std::getenv("MG_TEST_PG_STATE")) {
            if (std::getenv("CI"))
                FAIL() << "no PostgreSQL test cluster";
            GTEST_SKIP() << "no PostgreSQL test cluster";
        }
        fresh = OpenFreshStore(StoreKind::Postgres);
        ASSERT_NE(fresh, nullptr);
        // mkdtemp writes the name it made over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/mg-nginx-test.XXXXXX";
        dir = mkdtemp(pattern);
        // mkdtemp makes the directory for its owner alone; nginx running as another user has to be
        // able to enter it.
        chmod(dir.c_str(), 0755);
    }

    void TearDown() override
    {
        // The test for a positive number matters: kill with -1 would signal every process this
        // user may signal. waitpid then collects the child so that no zombie is left.
        if (nginx > 0) {
            kill(nginx, SIGTERM);
            waitpid(nginx, nullptr, 0);
        }
        for (LaunchedServer& server : servers)
            EndServer(server, SIGTERM);
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }

    // nginx with a configuration of its own around the shipped site file; as root it runs as
    // the unprivileged user "nobody".
    int StartNginx(const std::vector<int>& upstream)
    {
        const int port = FreePort();
        // Each stream is a temporary that is closed at the end of its statement, so both files are
        // complete on disk before nginx reads them.
        std::ofstream(dir + "/site.conf") << SiteFor(ReadFile(MG_NGINX_SITE), port, upstream);
        // One worker keeps one turn order for the upstream servers; workers of their own could
        // each start their own, and the test below counts on who gets which request. The temp
        // paths are in the test's directory because an unprivileged nginx can't write to the usual
        // ones.
        std::ofstream(dir + "/nginx.conf")
            << "worker_processes 1;\npid " << dir << "/nginx.pid;\nerror_log " << dir
            << "/error.log;\nevents { worker_connections 64; }\nhttp {\n  access_log " << dir
            << "/access.log;\n  client_body_temp_path " << dir << "/body;\n  proxy_temp_path "
            << dir << "/proxy;\n  fastcgi_temp_path " << dir << "/fastcgi;\n  uwsgi_temp_path "
            << dir << "/uwsgi;\n  scgi_temp_path " << dir << "/scgi;\n  include " << dir
            << "/site.conf;\n}\n";
        // "daemon off;" keeps nginx in the foreground instead of letting it detach, so that the
        // process spawned here lives as long as nginx and can be ended through its id.
        std::vector<std::string> args = {kNginx, "-e", dir + "/error.log", "-p", dir, "-c",
                                         dir + "/nginx.conf", "-g", "daemon off;"};
        if (geteuid() == 0) {
            if (const passwd* nobody = getpwnam("nobody")) {
                // The iterator yields what is in the directory but not the directory itself, which
                // therefore gets a chown of its own. Without that, nobody could not create the pid
                // file and the logs.
                for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
                    chown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid);
                chown(dir.c_str(), nobody->pw_uid, nobody->pw_gid);
            }
            args.insert(args.begin(), {"runuser", "-u", "nobody", "--"});
        }
        // These pointers lead into the strings of args, so args must not change from here until
        // the spawn; runuser is put in front before this for that reason. The null at the end is
        // how the spawned program's argument list is ended.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&nginx, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
            return 0;
        // Tries up to 100 times with 50 ms between, about five seconds. A port that still refuses
        // gives 0, which the caller takes as a failed start.
        for (int i = 0; i < 100 && !Accepts(port); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return Accepts(port) ? port : 0;
    }

    std::unique_ptr<FreshStore> fresh;
    std::string dir;
    std::vector<LaunchedServer> servers;
    pid_t nginx = -1;
};

TEST_F(BehindNginx, ARegistrationLandsOnceAndTheClientsAddressIsLimitedAndLogged)
{
    std::vector<int> ports;
    for (int i = 0; i < 2; ++i) {
        // One request at once per client and process: the limit shows whose address counts.
        servers.push_back(LaunchServer({MG_RANKING_SERVER, "--listen", "127.0.0.1:0", "--db",
                                        fresh->connInfo, "--trust-proxy", "127.0.0.1",
                                        "--address-limit", "5", "--threads", "2"},
                                       dir + "/server" + std::to_string(i) + ".log"));
        ASSERT_GT(servers.back().port, 0);
        ports.push_back(servers.back().port);
    }
    const int proxy = StartNginx(ports);
    ASSERT_GT(proxy, 0) << ReadFile(dir + "/error.log");

    // Two clients on addresses of their own; nginx reaches the servers from 127.0.0.1.
    auto clientFrom = [&](const char* address) {
        httplib::Client client("127.0.0.1", proxy);
        client.set_interface(address);
        client.set_read_timeout(10);
        return client;
    };
    httplib::Client a = clientFrom("127.0.0.2");
    httplib::Client b = clientFrom("127.0.0.4");
    const std::string path = "/cgi-bin/ranking/rdiv.cgi";
    // nginx hands requests to the two servers in turn.
    const auto posted =
        a.Post(path, httplib::Params{{"Z", MessageFor(12'345, TokenOf(1))}, {"name", "Tex"}});
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 303) << posted->body;
    // rfind from position 0 can match only at the start, so a result of 0 means that the location
    // begins with this path.
    EXPECT_EQ(posted->get_header_value("Location").rfind(path + "?mine=", 0), 0u);
    // The servers take turns: the first gets requests 1, 3 and 5, the second 2 and 4. So this
    // client's third and fifth are refused by the first server, while request 4, from the other
    // client, passes on the second although that has served this one. Counting the proxy's address
    // would refuse it.
    EXPECT_EQ(a.Get(path, {{"X-Forwarded-For", "6.6.6.6"}})->status, 200) << "the other server";
    EXPECT_EQ(a.Get(path)->status, 429) << "the first server has counted this client";
    EXPECT_EQ(b.Get(path)->status, 200) << "another client behind the same proxy";
    EXPECT_EQ(a.Get(path)->status, 429);
    EXPECT_EQ(fresh->store->Count(), 1) << "the registration landed once";

    // The servers are ended first because their logs are read next, and a line not yet written
    // would be missed.
    for (LaunchedServer& server : servers)
        EndServer(server, SIGTERM);
    std::string posts;
    int logsWithPost = 0;
    for (int i = 0; i < 2; ++i) {
        const std::string log = ReadFile(dir + "/server" + std::to_string(i) + ".log");
        EXPECT_EQ(log.find("6.6.6.6"), std::string::npos) << "what a client writes is not believed";
        // Both logs must have a GET from this client, as the first server refused two and the
        // second answered one. The pattern stops before the status so that it fits either.
        EXPECT_NE(log.find("127.0.0.2 via 127.0.0.1 GET /cgi-bin/ranking/rdiv.cgi "), std::string::npos) << log;
        if (log.find("127.0.0.2 via 127.0.0.1 POST /cgi-bin/ranking/rdiv.cgi 303") != std::string::npos)
            ++logsWithPost;
        posts += log;
    }
    // Exactly one log may hold the registration, but which server gets the first request is not
    // fixed here. For the same reason the other client's line is looked for in both logs joined.
    EXPECT_EQ(logsWithPost, 1) << posts;
    EXPECT_NE(posts.find("127.0.0.4 via 127.0.0.1 GET /cgi-bin/ranking/rdiv.cgi 200"), std::string::npos) << posts;
}

} // namespace
