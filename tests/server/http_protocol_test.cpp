// What a client on the open internet can send the server, byte by byte over loopback: every
// request the protocol layer must refuse gets its status, leaves the server answering
// /healthz meanwhile, stores nothing and is logged with its cause; what HTTP/1.1 allows
// (pipelining, HEAD, chunked bodies) is answered as it says.
#include "http_server.h"
#include "ranking_app.h"
#include "ranking_page.h"
#include "replay_handlers.h"
#include "ride_store_memory.h"
#include "server_test_support.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A raw TCP client: what it sends is exactly what the test wrote.
class RawClient {
public:
    // receiveBuffer: the socket's receive buffer in bytes (0: the system's), before it connects.
    explicit RawClient(int port, int receiveBuffer = 0)
    {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    ~RawClient() { close(m_fd); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return m_connected; }

    // False once the server has closed or reset the connection.
    bool Send(const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }

    // Everything the server sends until it closes, or until the wait passes.
    std::string ReadUntilClosed(std::chrono::milliseconds wait = std::chrono::seconds(5))
    {
        std::string in;
        const auto end = Clock::now() + wait;
        while (Clock::now() < end && ReadMore(&in, end)) {
        }
        return in;
    }

    // One answer with a Content-Length body (or none, for HEAD), read whole.
    std::string ReadAnswer(bool head = false)
    {
        std::string in;
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < end) {
            const size_t headEnd = in.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                const size_t at = in.find("Content-Length: ");
                const size_t length = head || at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
                if (in.size() >= headEnd + 4 + length)
                    return in;
            }
            if (!ReadMore(&in, end))
                break;
        }
        return in;
    }

    // Whether the server has sent something (or closed) that is not read yet.
    bool Readable()
    {
        pollfd p{m_fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    // Appends what arrives before `end`; false once the server has closed, or nothing came.
    bool ReadMore(std::string* in, Clock::time_point end)
    {
        pollfd p{m_fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0)
            return false;
        char buffer[65536];
        const ssize_t n = recv(m_fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        in->append(buffer, static_cast<size_t>(n));
        return true;
    }

    int m_fd = -1;
    bool m_connected = false;
};

int StatusOf(const std::string& answer)
{
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return 0;
    return std::stoi(answer.substr(9, 3));
}

struct Logged {
    int status;
    std::string note;
    std::string path;
};

// The ranking behind a real HttpServer with a short request deadline, logging into a list.
class ProtocolTest : public ::testing::Test {
protected:
    void SetUp() override { Start(HttpServerLimits{}); }
    void TearDown() override { Stop(); }

    void Start(HttpServerLimits limits, int deadlineMs = kDeadlineMs)
    {
        limits.requestTimeoutMs = deadlineMs;
        app = std::make_unique<RankingApp>(*store, clock.Get(), OpenLimits());
        server = std::make_unique<HttpServer>(
            [this](const HttpRequest& r) { return app->Serve(r); },
            [this](const HttpRequest& request, const HttpResponse& response, double) {
                std::lock_guard lock(logMutex);
                log.push_back({response.status, response.logNote, request.path});
            },
            app->HttpLimits(limits));
        ASSERT_TRUE(server->Bind("127.0.0.1", 0));
        serving = std::thread([this] { server->Run(); });
    }
    void Stop()
    {
        if (!server)
            return;
        server->Stop();
        serving.join();
        server.reset();
    }

    // /healthz on a connection of its own: its status, and whether it came within 100 ms.
    bool HealthAnswersQuickly()
    {
        const auto start = Clock::now();
        RawClient client(server->Port());
        client.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        const int status = StatusOf(client.ReadAnswer());
        return status == 200 && Clock::now() - start <= std::chrono::milliseconds(100);
    }

    // The line the log holds for a status; its note "" when there is none.
    Logged LoggedLine(int status)
    {
        std::lock_guard lock(logMutex);
        for (const Logged& line : log) {
            if (line.status == status)
                return {line.status, line.note.empty() ? "(no cause)" : line.note, line.path};
        }
        return {0, "", ""};
    }

    static constexpr int kDeadlineMs = 400;
    std::unique_ptr<RideStore> store = OpenMemoryStore();
    ManualClock clock;
    std::unique_ptr<RankingApp> app;
    std::unique_ptr<HttpServer> server;
    std::thread serving;
    std::mutex logMutex;
    std::vector<Logged> log;
};

std::string Registration()
{
    return "Z=" + MessageFor(10'000, TokenOf(1)) + "&name=Miron";
}

std::string Post(const std::string& headers, const std::string& body)
{
    return "POST /cgi-bin/ranking/rdiv.cgi HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\n" + headers + "\r\n" + body;
}

// A replay posted as the game posts one (the message left out: the limit comes first).
std::string ReplayPost(const std::string& headers, const std::string& body)
{
    return std::string("POST ") + kReplayPath + "?Z00 HTTP/1.1\r\nHost: x\r\n"
           "Content-Type: application/octet-stream\r\n" + headers + "\r\n" + body;
}

std::string Chunk(const std::string& data)
{
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

std::string ManyHeaders(int count)
{
    std::string headers;
    for (int i = 0; i < count; ++i)
        headers += "X-Field-" + std::to_string(i) + ": v\r\n";
    return headers;
}

TEST_F(ProtocolTest, RefusedRequestsGetTheirStatusStoreNothingAndAreLogged)
{
    struct Case {
        const char* name;
        std::vector<std::string> parts; // sent one after another
        int status;
        const char* cause; // in the log line
    } cases[] = {
        {"request line over 8 KiB", {"GET /" + std::string(8200, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n"},
         414, "request line too long"},
        {"request line over 8 KiB, never ended", {"GET /" + std::string(9000, 'a')}, 414,
         "request line too long"},
        {"101 header fields", {"GET / HTTP/1.1\r\n" + ManyHeaders(101) + "\r\n"}, 431,
         "too many header fields"},
        {"17 KiB of header fields", {"GET / HTTP/1.1\r\nX-Big: " + std::string(17'000, 'b') + "\r\n\r\n"},
         431, "header too large"},
        {"header fields over 16 KiB, never ended",
         {"GET / HTTP/1.1\r\n", "X-Big: " + std::string(17'000, 'b')}, 431, "header too large"},
        {"a 10 GB Content-Length, refused before its body",
         {Post("Content-Length: 10000000000\r\n", "Z=")}, 413, "body over the limit"},
        {"a form over 4 KiB, refused before its body",
         {Post("Content-Length: 4097\r\n", "Z=")}, 413, "body over the limit"},
        {"a replay over its own limit, refused before its body",
         {ReplayPost("Content-Length: " + std::to_string(kMaxReplayBytes + 1) + "\r\n", "MRRP")},
         413, "body over the limit"},
        {"a chunked replay counted against its own limit as it comes",
         {ReplayPost("Transfer-Encoding: chunked\r\n", Chunk(std::string(kMaxReplayBytes - 10, 'r'))),
          Chunk(std::string(20, 'r')), "0\r\n\r\n"},
         413, "body over the limit"},
        {"a chunked body counted as it comes",
         {Post("Transfer-Encoding: chunked\r\n", Chunk(Registration())),
          Chunk("&pad=" + std::string(3000, 'p')), Chunk(std::string(3000, 'p')), "0\r\n\r\n"},
         413, "body over the limit"},
        {"two differing Content-Lengths",
         {Post("Content-Length: " + std::to_string(Registration().size()) + "\r\nContent-Length: 5\r\n",
               Registration())},
         400, "Content-Length"},
        {"chunked with Content-Length",
         {Post("Content-Length: 5\r\nTransfer-Encoding: chunked\r\n", Chunk(Registration()) + "0\r\n\r\n")},
         400, "Transfer-Encoding"},
        {"a coding other than chunked",
         {Post("Transfer-Encoding: gzip\r\n", Registration())}, 400, "Transfer-Encoding"},
        {"a head not done within the deadline", {"GET /cgi-bin/ranking/rdiv.cgi HTTP/1.1\r\nHost"},
         408, "deadline"},
        {"a body not done within the deadline",
         {Post("Content-Length: " + std::to_string(Registration().size()) + "\r\n",
               Registration().substr(0, 20))},
         408, "deadline"},
        {"not HTTP", {"HELLO\r\n\r\n"}, 400, "malformed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard lock(logMutex);
            log.clear();
        }
        RawClient client(server->Port());
        ASSERT_TRUE(client.Connected());
        for (const std::string& part : c.parts) {
            if (!client.Send(part))
                break; // refused before the rest; the answer is waiting
        }
        // While the bad request is still open (or refused), others are served.
        EXPECT_TRUE(HealthAnswersQuickly());
        const std::string answer = client.ReadUntilClosed();
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 200);
        EXPECT_NE(answer.find("Connection: close"), std::string::npos);
        EXPECT_EQ(store->Count(), 0) << "nothing stored";
        const Logged line = LoggedLine(c.status);
        EXPECT_NE(line.note.find(c.cause), std::string::npos) << "logged: " << line.note;
        const std::string& first = c.parts[0];
        if (first.rfind("POST ", 0) == 0) { // a refusal after the request line names its path
            EXPECT_EQ(line.path, first.substr(5, first.find_first_of("? ", 5) - 5));
        }
    }
}

TEST_F(ProtocolTest, PipelinedRequestsAreAnsweredInOrder)
{
    RawClient client(server->Port());
    const std::string form = Registration();
    ASSERT_TRUE(client.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n" +
                            Post("Content-Length: " + std::to_string(form.size()) + "\r\n", form) +
                            "GET /nowhere HTTP/1.1\r\nHost: x\r\n\r\n"
                            "GET /api/ranking HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
    const std::string answers = client.ReadUntilClosed();
    std::vector<int> statuses;
    for (size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
        statuses.push_back(std::stoi(answers.substr(at + 9, 3)));
    EXPECT_EQ(statuses, (std::vector<int>{200, 303, 404, 200}));
    EXPECT_NE(answers.find("\"count\":1"), std::string::npos) << "the last saw the registration";
}

TEST_F(ProtocolTest, HeadIsAnsweredOnEveryGetPathWithoutTheBody)
{
    for (const char* path : {"/", kRankingPath, kApiPath, kHealthPath, "/cgi-bin/ranking/rdiv.cgi?page=1"}) {
        SCOPED_TRACE(path);
        RawClient client(server->Port());
        client.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string got = client.ReadAnswer();
        client.Send(std::string("HEAD ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string head = client.ReadAnswer(true);
        EXPECT_EQ(StatusOf(head), StatusOf(got));
        EXPECT_EQ(StatusOf(head), 200);
        const std::string lengthOf = head.substr(head.find("Content-Length: "), 24);
        EXPECT_NE(got.find(lengthOf), std::string::npos) << "the GET's length";
        EXPECT_EQ(head.size(), head.find("\r\n\r\n") + 4) << "no body";
        // The connection goes on after a HEAD.
        client.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        EXPECT_EQ(StatusOf(client.ReadAnswer()), 200);
    }
}

// What a browser gets: a ranking page gzip-encoded when it says it accepts gzip, the same
// bytes once decoded, its length the encoded one (HEAD alike); identity to any other client.
TEST_F(ProtocolTest, CachedPagesGoGzipEncodedToTheClientsThatAcceptIt)
{
    struct Case {
        const char* acceptEncoding; // nullptr: no such header
        bool gzip;
    } cases[] = {
        {nullptr, false},
        {"gzip, deflate, br, zstd", true}, // as browsers send it
        {"GZIP;q=0.5", true},
        {"*", true},
        {"deflate, gzip;q=0", false},
        {"gzip;q=0.000, *", false},
        {"br, *;q=0", false},
        {"identity", false},
    };
    auto split = [](const std::string& answer) {
        const size_t end = answer.find("\r\n\r\n");
        return std::pair{answer.substr(0, end + 2), answer.substr(end + 4)};
    };
    auto withoutDate = [](const std::string& head) { // the second may turn between two answers
        return std::regex_replace(head, std::regex("\r\nDate: [^\r]*"), "");
    };
    for (uint32_t i = 0; i < 20; ++i) {
        const Ride ride{TokenText(TokenOf(1000 + i)), "rider " + std::to_string(i), 30'000 + i,
                        TimeText(30'000 + i), 1};
        ASSERT_EQ(store->SaveIfBest(ride), StoreResult::Saved);
    }
    for (const char* path : {kRankingPath, kApiPath}) {
        RawClient plain(server->Port());
        plain.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string identity = split(plain.ReadAnswer()).second;
        ASSERT_NE(identity.find("rider 19"), std::string::npos) << path;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(path) + " with " + (c.acceptEncoding ? c.acceptEncoding : "no Accept-Encoding"));
            const std::string accept = c.acceptEncoding ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n" : "";
            RawClient client(server->Port());
            client.Send(std::string("GET ") + path + " HTTP/1.1\r\nHost: x\r\n" + accept + "\r\n");
            const auto [head, body] = split(client.ReadAnswer());
            EXPECT_EQ(StatusOf(head), 200);
            EXPECT_NE(head.find("\r\nVary: Accept-Encoding\r\n"), std::string::npos);
            EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
            EXPECT_EQ(head.find("Content-Encoding: gzip") != std::string::npos, c.gzip);
            EXPECT_EQ(c.gzip ? Gunzipped(body) : std::optional(body), identity);
            EXPECT_TRUE(!c.gzip || body.size() < identity.size());
            client.Send(std::string("HEAD ") + path + " HTTP/1.1\r\nHost: x\r\n" + accept + "\r\n");
            const std::string headOnly = client.ReadAnswer(true);
            EXPECT_EQ(withoutDate(split(headOnly).first), withoutDate(head))
                << "the GET's head";
            EXPECT_EQ(split(headOnly).second, "") << "no body";
        }
    }
    RawClient refusal(server->Port());
    refusal.Send("GET /nowhere HTTP/1.1\r\nHost: x\r\nAccept-Encoding: gzip\r\n\r\n");
    const std::string notFound = refusal.ReadAnswer();
    EXPECT_EQ(StatusOf(notFound), 404);
    EXPECT_EQ(notFound.find("Content-Encoding"), std::string::npos) << "only cached pages are kept encoded";
}

TEST_F(ProtocolTest, AChunkedFormWithinTheLimitIsRead)
{
    const std::string form = Registration();
    RawClient client(server->Port());
    client.Send(Post("Transfer-Encoding: chunked\r\n",
                     Chunk(form.substr(0, 10)) + Chunk(form.substr(10)) + "0\r\n\r\n"));
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 303);
    EXPECT_EQ(store->Count(), 1);
}

// What curl does for a body over 1 KiB: the head first, the body only once asked for.
TEST_F(ProtocolTest, ABodyThatWaitsForContinueIsAskedForOrRefusedAtOnce)
{
    const std::string form = Registration();
    RawClient client(server->Port());
    client.Send(Post("Expect: 100-continue\r\nContent-Length: " + std::to_string(form.size()) + "\r\n", ""));
    EXPECT_EQ(client.ReadAnswer(true), "HTTP/1.1 100 Continue\r\n\r\n");
    client.Send(form);
    EXPECT_EQ(StatusOf(client.ReadAnswer()), 303);

    RawClient tooLarge(server->Port());
    tooLarge.Send(Post("Expect: 100-continue\r\nContent-Length: 100000\r\n", ""));
    EXPECT_EQ(StatusOf(tooLarge.ReadUntilClosed()), 413) << "refused without asking for the body";
    EXPECT_EQ(store->Count(), 1);
}

// Each state's deadline holds whether it comes before or after the one the connection had:
// an idle connection goes at the idle timeout, one that keeps asking is never cut, a request
// has its whole deadline even when the idle one is shorter, and not a moment more however
// its bytes trickle in.
TEST_F(ProtocolTest, EachDeadlineHoldsWhetherItComesEarlierOrLater)
{
    using std::chrono::milliseconds;
    // Sent is when it was sent: before the server's next idle deadline began.
    auto healthz = [](RawClient& c, Clock::time_point* sent) {
        *sent = Clock::now();
        c.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        return StatusOf(c.ReadAnswer());
    };
    struct Case {
        const char* name;
        int idleMs, requestMs;
        // What it does first; the answers it got. lastAct: when it last did something, at
        // first the moment before it connected.
        std::function<int(RawClient&, Clock::time_point* lastAct)> client;
        int answers;  // at least
        int status;   // what then comes: 0, only the close (from the client's last act);
                      // else an answer (from the client's first byte)
        int atMs;     // at the soonest
    };
    const Case cases[] = {
        {"idle from the start", 300, 5'000, [](RawClient&, Clock::time_point*) { return 0; }, 0, 0, 300},
        {"asking for three idle timeouts, then idle", 600, 5'000,
         [&](RawClient& c, Clock::time_point* lastAct) {
             int answered = 0;
             const auto end = Clock::now() + milliseconds(1'800);
             while (healthz(c, lastAct) == 200 && ++answered && Clock::now() < end)
                 std::this_thread::sleep_for(milliseconds(100));
             return answered;
         },
         6, 0, 600},
        {"a head begun, its deadline after the idle one", 200, 800,
         [](RawClient& c, Clock::time_point*) {
             c.Send("GET /healthz HTTP/1.1\r\nHost");
             return 0;
         },
         0, 408, 800},
        {"a head trickling in a byte at a time", 5'000, 400,
         [](RawClient& c, Clock::time_point*) {
             c.Send("GET /healthz HTTP/1.1\r\nX-Slow: ");
             for (const auto end = Clock::now() + std::chrono::seconds(4); Clock::now() < end && !c.Readable();) {
                 c.Send("s");
                 std::this_thread::sleep_for(milliseconds(50));
             }
             return 0;
         },
         0, 408, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stop();
        HttpServerLimits limits;
        limits.idleTimeoutMs = c.idleMs;
        Start(limits, c.requestMs);
        const auto began = Clock::now(); // before the server can start a deadline
        RawClient client(server->Port());
        ASSERT_TRUE(client.Connected());
        Clock::time_point lastAct = began;
        EXPECT_GE(c.client(client, &lastAct), c.answers) << "every request on the way was answered";
        const std::string next = c.status ? client.ReadAnswer() : client.ReadUntilClosed();
        const auto at = std::chrono::duration_cast<milliseconds>(Clock::now() - (c.status ? began : lastAct));
        EXPECT_EQ(StatusOf(next), c.status) << next.substr(0, 200);
        EXPECT_GE(at.count(), c.atMs) << "before its deadline";
        EXPECT_LT(at.count(), c.atMs + 3'000) << "long after its deadline";
    }
}

// A client that asks and does not read: once the answers fill its window, the one being
// written is given up at the request deadline, and the connection closed.
TEST_F(ProtocolTest, AnAnswerTheClientDoesNotTakeIsGivenUpAtTheDeadline)
{
    for (uint32_t i = 0; i < 100; ++i) { // a page of some 30 KB
        const Ride ride{TokenText(TokenOf(2000 + i)), "rider " + std::to_string(i), 30'000 + i,
                        TimeText(30'000 + i), 1};
        ASSERT_EQ(store->SaveIfBest(ride), StoreResult::Saved);
    }
    RawClient client(server->Port(), 4096); // a small window: the server's writes block soon
    std::string requests;
    for (int i = 0; i < 200; ++i)
        requests += "GET /cgi-bin/ranking/rdiv.cgi HTTP/1.1\r\nHost: x\r\n\r\n";
    ASSERT_TRUE(client.Send(requests));
    const auto sent = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kDeadlineMs * 3));
    const std::string answers = client.ReadUntilClosed();
    size_t count = 0;
    for (size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos; at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_GT(count, 0u);
    EXPECT_LT(count, 200u) << "the server gave up on the stalled client";
    EXPECT_LT(Clock::now() - sent, std::chrono::seconds(5)) << "and closed it";
}

TEST_F(ProtocolTest, OneAddressHoldsOnlySoManyConnections)
{
    Stop();
    HttpServerLimits limits;
    limits.maxConnectionsPerAddress = 3;
    // The held clients send nothing: with the short deadline a loaded machine could close them
    // as late requests before the fourth is admitted, which would then get 408, not 503.
    Start(limits, 10'000);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i)
        held.push_back(std::make_unique<RawClient>(server->Port()));
    RawClient refused(server->Port());
    const std::string answer = refused.ReadUntilClosed();
    EXPECT_EQ(StatusOf(answer), 503) << answer;
    EXPECT_NE(LoggedLine(503).note.find("too many connections from this address"), std::string::npos);
    held.pop_back(); // one closes: another may come, once the server has seen it go
    int status = 0;
    for (int attempt = 0; attempt < 100 && status != 200; ++attempt) {
        RawClient again(server->Port());
        again.Send("GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n");
        status = StatusOf(again.ReadAnswer());
        if (status != 200)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(status, 200);
}

} // namespace
