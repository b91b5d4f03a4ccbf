// The HTTP layer's own promises: a stop lets a request in flight finish, and a stop that
// comes before serving has begun still ends the server.
#include "http_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

TEST(HttpServer, StopLetsARequestInFlightFinish)
{
    // A promise can be set just once, and a second set_value throws. The handler may therefore run
    // for one request only, so any request added to this test needs signals of its own.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    HttpServer server([&](const HttpRequest& request) {
        entered.set_value();
        released.wait();
        HttpResponse response;
        response.body = "done " + request.path;
        return response;
    }, nullptr, HttpServerLimits{});
    // Port 0 lets the system pick a free port, so tests can run side by side. The client learns
    // the number from Port(), which is why Bind comes before the client is made.
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    std::thread serving([&] { EXPECT_TRUE(server.Run()); });

    httplib::Client client("127.0.0.1", server.Port());
    auto answer = std::async(std::launch::async, [&] { return client.Get("/slow"); });
    // Once this returns, the handler is running and held at released.wait(), so the request has
    // surely reached the server before the stopping thread is started.
    entered.get_future().wait();
    // Stop gets a thread of its own because it may wait for the held request. Called from this
    // thread, it could then keep release.set_value() from ever being reached.
    std::thread stopping([&] { server.Stop(); });
    release.set_value();
    const httplib::Result result = answer.get();
    stopping.join();
    serving.join();
    // The asserts come after the joins on purpose: a failed ASSERT returns from the test, and
    // destroying a std::thread that is still joinable ends the whole program.
    ASSERT_TRUE(result) << httplib::to_string(result.error());
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, "done /slow");

    // A new client has to open a new connection, so a connection kept from the first request
    // cannot answer for the port.
    httplib::Client after("127.0.0.1", server.Port());
    after.set_connection_timeout(1);
    EXPECT_FALSE(after.Get("/again")) << "the port is closed after the stop";
}

TEST(HttpServer, StopBeforeRunEndsItAtOnce)
{
    HttpServer server([](const HttpRequest&) { return HttpResponse{}; }, nullptr, HttpServerLimits{});
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    server.Stop();
    // Run goes to another thread so that this one can put a limit on the wait. Ready within ten
    // seconds means that Run came back, whatever it returned.
    auto run = std::async(std::launch::async, [&] { return server.Run(); });
    EXPECT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(HttpServer, RequestReachesTheHandlerAsOurTypes)
{
    // Written on a server thread and read here only after serving.join(), so the reads need no
    // lock. It is declared before the server because the handler keeps a reference to it.
    HttpRequest seen;
    HttpServer server([&](const HttpRequest& request) {
        seen = request;
        HttpResponse response;
        response.status = 429;
        response.retryAfterSeconds = 7;
        response.contentType = "text/plain; charset=utf-8";
        response.body = "slow down";
        return response;
    }, nullptr, HttpServerLimits{});
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    std::thread serving([&] { server.Run(); });
    httplib::Client client("127.0.0.1", server.Port());
    const httplib::Result result =
        client.Post("/p?Z0A&x=%41", "name=M%C3%AD+ron&name=second", "application/x-www-form-urlencoded");
    server.Stop();
    serving.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 429);
    EXPECT_EQ(result->get_header_value("Retry-After"), "7");
    EXPECT_EQ(result->body, "slow down");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/p");
    EXPECT_EQ(seen.query, "Z0A&x=%41"); // raw, as sent
    // The form holds the fields of the query and of the body together: x comes from the query,
    // where %41 decodes to A, and name comes from the body.
    EXPECT_EQ(seen.form.at("x"), "A");
    EXPECT_EQ(seen.form.at("name"), "Mí ron"); // decoded; the first of repeated fields
    EXPECT_EQ(seen.clientAddress, "127.0.0.1");
}

// A replay upload: a few KB of any bytes in, any bytes out, neither read as a form.
TEST(HttpServer, BinaryBodiesPassBothWaysUntouched)
{
    std::string upload;
    // As 7 is odd, i * 7 modulo 256 takes all 256 byte values before it repeats. The 3000 bytes
    // hold eleven full rounds and 184 bytes more.
    for (int i = 0; i < 3000; ++i)
        upload += static_cast<char>((i * 7) & 0xFF); // NULs, '&', '=', '%' among them
    HttpRequest seen;
    HttpServer server([&](const HttpRequest& request) {
        seen = request;
        HttpResponse response;
        response.contentType = "application/octet-stream";
        // The length of 4 is needed: without it the string would end at the leading NUL and be
        // empty, and nothing would test a NUL in the answer.
        response.body = request.body + std::string("\0end", 4);
        response.headers.push_back({"Content-Disposition", "attachment; filename=\"ride.mgr\""});
        // Written out as it stands, the line break would end this header and start a Set-Cookie
        // header. Both names are looked for in the answer below.
        response.headers.push_back({"X-Bad", "split\r\nSet-Cookie: x"}); // never sent
        return response;
    }, nullptr, HttpServerLimits{});
    ASSERT_TRUE(server.Bind("127.0.0.1", 0));
    std::thread serving([&] { server.Run(); });
    httplib::Client client("127.0.0.1", server.Port());
    const httplib::Result result = client.Post("/replay?ride=1", upload, "application/octet-stream");
    server.Stop();
    serving.join();
    ASSERT_TRUE(result);
    EXPECT_EQ(seen.body, upload);
    EXPECT_EQ(seen.contentType, "application/octet-stream");
    EXPECT_EQ(seen.Header("content-type"), "application/octet-stream");
    EXPECT_EQ(seen.form.size(), 1u) << "only the query's field";
    EXPECT_EQ(result->body, upload + std::string("\0end", 4));
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/octet-stream");
    EXPECT_EQ(result->get_header_value("Content-Disposition"), "attachment; filename=\"ride.mgr\"");
    EXPECT_FALSE(result->has_header("X-Bad"));
    EXPECT_FALSE(result->has_header("Set-Cookie"));
}

} // namespace
