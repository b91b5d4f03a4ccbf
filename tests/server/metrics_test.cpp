// The request counters and latencies that Metrics keeps at hand per route and status: counted
// exactly as the labels say, from many threads at once, for named routes and for any other
// name, and a series shows only once it was asked for.
#include "metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Looks for a whole line: the newlines on both sides keep a count of 4 from matching the start of
// 40. The very first line of the text can't be found this way, as no newline stands before it.
bool Shows(const std::string& text, const std::string& line)
{
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST(Metrics, CountsEachRouteAndStatusApart)
{
    // "/a" is named twice on purpose: its requests must still add up in one series, as a count
    // split over two would match none of the lines expected below.
    Metrics metrics({"other", "/a", "/b", "/a"});
    struct Case {
        std::string_view route;
        int status;
        int times;
    };
    const Case cases[] = {
        {"/a", 200, 3}, {"/a", 404, 1}, {"/b", 200, 2}, {"other", 404, 4},
        {"/unnamed", 200, 2}, // a name the constructor was not given
        {"/b", 99, 1}, {"/b", 600, 1}, // statuses past those kept at hand
    };
    for (const Case& c : cases) {
        for (int i = 0; i < c.times; ++i)
            metrics.Request(c.route, c.status, 0.0002);
    }
    const std::string text = metrics.Text();
    for (const Case& c : cases) {
        const std::string line = "mg_ranking_requests_total{route=\"" + std::string(c.route) +
                                 "\",status=\"" + std::to_string(c.status) + "\"} " +
                                 std::to_string(c.times);
        EXPECT_TRUE(Shows(text, line)) << line << "\n" << text;
    }
    // The duration count is kept per route over all its statuses: "/a" has 3 + 1 = 4, and "/b" has
    // 2 + 1 + 1 = 4 with the statuses 99 and 600 included.
    for (const auto& [route, count] : {std::pair{"/a", 4}, {"/b", 4}, {"other", 4}, {"/unnamed", 2}}) {
        const std::string line = "mg_ranking_request_duration_seconds_count{route=\"" +
                                 std::string(route) + "\"} " + std::to_string(count);
        EXPECT_TRUE(Shows(text, line)) << line << "\n" << text;
    }
    // Each request was reported as 0.0002 seconds, which is within the 0.00025 bound, so this
    // bucket holds all four of "/a".
    EXPECT_TRUE(Shows(text, "mg_ranking_request_duration_seconds_bucket{route=\"/a\",le=\"0.00025\"} 4"))
        << text;
    EXPECT_EQ(text.find("route=\"/a\",status=\"500\""), std::string::npos)
        << "a status never answered is no series";
}

TEST(Metrics, RouteNeverAskedForShowsNoSeries)
{
    Metrics metrics({"other", "/a", "/quiet"});
    metrics.Request("/a", 200, 0.001);
    const std::string text = metrics.Text();
    EXPECT_TRUE(Shows(text, "mg_ranking_requests_total{route=\"/a\",status=\"200\"} 1")) << text;
    // The bare name is searched for in the whole text, so neither a counter nor a latency line may
    // mention the quiet route, not even with a zero.
    EXPECT_EQ(text.find("/quiet"), std::string::npos) << text;
}

TEST(Metrics, ThreadsCountingAtOnceLoseNothing)
{
    Metrics metrics({"other", "/a"});
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run; metrics is shared by reference, which is the point of the test.
        threads.emplace_back([&metrics, t] {
            for (int i = 0; i < kEach; ++i)
                metrics.Request("/a", t % 2 == 0 ? 200 : 303, 0.01);
        });
    }
    // All threads are joined before the text is taken, so that every one of the 16000 requests has
    // been counted by then.
    for (std::thread& thread : threads)
        thread.join();
    const std::string text = metrics.Text();
    // Even threads report 200 and odd ones 303, so each status gets 8 / 2 * 2000 = 8000. This
    // needs an even number of threads.
    const std::string half = std::to_string(kThreads / 2 * kEach);
    EXPECT_TRUE(Shows(text, "mg_ranking_requests_total{route=\"/a\",status=\"200\"} " + half)) << text;
    EXPECT_TRUE(Shows(text, "mg_ranking_requests_total{route=\"/a\",status=\"303\"} " + half)) << text;
    EXPECT_TRUE(Shows(text, "mg_ranking_request_duration_seconds_count{route=\"/a\"} " +
                                std::to_string(kThreads * kEach)))
        << text;
}

} // namespace
