// The page cache: fresh pages served from memory, a drop honoured at once, and a missing or
// old page built by one reader while the others are served the previous answer or wait.
#include "page_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

// A build that holds until the test lets it go, counting the builds that started.
struct HeldBuild {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> builds{0};
    std::function<std::optional<std::string>()> Make(std::string text)
    {
        return [this, text] {
            ++builds;
            released.wait();
            return std::optional(text);
        };
    }
};

TEST(PageCache, ServesAFreshPageUntilItIsOldOrDropped)
{
    PageCache cache(500);
    int builds = 0;
    auto make = [&] { return std::optional(std::to_string(++builds)); };
    EXPECT_EQ(cache.Get("p", 1000, make), "1");
    EXPECT_EQ(cache.Get("p", 1499, make), "1");
    EXPECT_EQ(cache.Get("q", 1499, make), "2") << "another key is another page";
    EXPECT_EQ(cache.Get("p", 1500, make), "3");
    cache.Drop();
    EXPECT_EQ(cache.Get("p", 1501, make), "4");
    EXPECT_EQ(cache.Get("p", 1502, [] { return std::optional<std::string>(); }), "4");
}

TEST(PageCache, ReadersOfAMissingPageWaitForTheOneBuild)
{
    PageCache cache(500);
    HeldBuild held;
    std::vector<std::future<std::optional<std::string>>> readers;
    for (int i = 0; i < 8; ++i)
        readers.push_back(std::async(std::launch::async, [&] { return cache.Get("p", 1000, held.Make("page")); }));
    while (held.builds == 0)
        std::this_thread::yield();
    held.release.set_value();
    for (auto& reader : readers)
        EXPECT_EQ(reader.get(), "page");
    EXPECT_EQ(held.builds, 1);
}

TEST(PageCache, ReadersOfAnOldPageGetItWhileOneReaderBuildsTheNext)
{
    PageCache cache(500);
    ASSERT_EQ(cache.Get("p", 1000, [] { return std::optional<std::string>("old"); }), "old");
    HeldBuild held;
    auto builder = std::async(std::launch::async, [&] { return cache.Get("p", 2000, held.Make("new")); });
    while (held.builds == 0)
        std::this_thread::yield();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cache.Get("p", 2001, held.Make("again")), "old");
    held.release.set_value();
    EXPECT_EQ(builder.get(), "new");
    EXPECT_EQ(cache.Get("p", 2002, held.Make("again")), "new");
    EXPECT_EQ(held.builds, 1);
}

TEST(PageCache, APageBuiltAcrossADropIsNotKept)
{
    PageCache cache(500);
    HeldBuild held;
    auto builder = std::async(std::launch::async, [&] { return cache.Get("p", 1000, held.Make("before")); });
    while (held.builds == 0)
        std::this_thread::yield();
    cache.Drop();
    held.release.set_value();
    EXPECT_EQ(builder.get(), "before");
    EXPECT_EQ(cache.Get("p", 1001, [] { return std::optional<std::string>("after"); }), "after");
}

TEST(PageCache, OffBuildsEveryTime)
{
    PageCache cache(0);
    int builds = 0;
    auto make = [&] { return std::optional(std::to_string(++builds)); };
    EXPECT_EQ(cache.Get("p", 1000, make), "1");
    EXPECT_EQ(cache.Get("p", 1000, make), "2");
}

} // namespace
