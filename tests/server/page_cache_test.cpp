// The page cache: fresh pages served from memory, a drop honoured at once, a missing or old
// page built by one reader while the others are served the previous answer or wait, and a
// kept page shared by its readers with its gzip form made once.
#include "page_cache.h"

#include "server_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace {

// The text a read got; "-" for no page.
std::string TextOf(const CachedPage& page)
{
    return page.text ? *page.text : "-";
}

// A build that holds until the test lets it go, counting the builds that started.
struct HeldBuild {
    std::promise<void> release;
    // Made from release, so it must stay declared after it: members are initialised in the order
    // of their declaration. Being shared, it lets any number of builds wait, and once released,
    // later builds pass straight through.
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> builds{0};
    std::function<std::optional<std::string>()> Make(std::string text)
    {
        // The function keeps a pointer to this object, which must outlive every read that may call
        // it. The count goes up before the wait, so a test can see that a build has begun while it
        // is still held.
        return [this, text] {
            ++builds;
            released.wait();
            return std::optional(text);
        };
    }
};

TEST(PageCache, ServesAFreshPageUntilItIsOldOrDropped)
{
    // The caller passes the time with each read, so the test needs no sleeping. A page made at
    // 1000 is 499 old at 1499 and still served; at 1500 it is 500 old and is built again.
    PageCache cache(500);
    int builds = 0;
    auto make = [&] { return std::optional(std::to_string(++builds)); };
    EXPECT_EQ(TextOf(cache.Get("p", 1000, make)), "1");
    EXPECT_EQ(TextOf(cache.Get("p", 1499, make)), "1");
    EXPECT_EQ(TextOf(cache.Get("q", 1499, make)), "2") << "another key is another page";
    EXPECT_EQ(TextOf(cache.Get("p", 1500, make)), "3");
    cache.Drop();
    EXPECT_EQ(TextOf(cache.Get("p", 1501, make)), "4");
    // The page made at 1501 is still fresh here, so it is served and the build that gives no page
    // does not matter.
    EXPECT_EQ(TextOf(cache.Get("p", 1502, [] { return std::optional<std::string>(); })), "4");
}

TEST(PageCache, ReadersOfAMissingPageWaitForTheOneBuild)
{
    PageCache cache(500);
    HeldBuild held;
    std::vector<std::future<CachedPage>> readers;
    for (int i = 0; i < 8; ++i)
        readers.push_back(std::async(std::launch::async, [&] { return cache.Get("p", 1000, held.Make("page")); }));
    // This shows only that one build has begun; some readers may not have asked yet. They get the
    // same page either way, by waiting for the build or by finding it kept, as all of them read at
    // time 1000.
    while (held.builds == 0)
        std::this_thread::yield();
    held.release.set_value();
    std::vector<CachedPage> pages;
    for (auto& reader : readers)
        pages.push_back(reader.get());
    for (const CachedPage& page : pages) {
        EXPECT_EQ(TextOf(page), "page");
        EXPECT_EQ(page.text, pages[0].text) << "the one page built, not a copy of it";
    }
    EXPECT_EQ(held.builds, 1);
}

TEST(PageCache, ReadersOfAnOldPageGetItWhileOneReaderBuildsTheNext)
{
    PageCache cache(500);
    ASSERT_EQ(TextOf(cache.Get("p", 1000, [] { return std::optional<std::string>("old"); })), "old");
    HeldBuild held;
    // The old page was made at 1000, so at 2000 it is past the limit of 500 and this reader has to
    // build the next one.
    auto builder = std::async(std::launch::async, [&] { return TextOf(cache.Get("p", 2000, held.Make("new"))); });
    while (held.builds == 0)
        std::this_thread::yield();
    // These reads run on the test's own thread, before the release. If one of them waited for the
    // build, the test would hang here.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(TextOf(cache.Get("p", 2001, held.Make("again"))), "old");
    held.release.set_value();
    EXPECT_EQ(builder.get(), "new");
    EXPECT_EQ(TextOf(cache.Get("p", 2002, held.Make("again"))), "new");
    // Still one: none of the "again" builds ran, neither beside the held build nor at 2002, when
    // the page made at 2000 is fresh.
    EXPECT_EQ(held.builds, 1);
}

TEST(PageCache, APageBuiltAcrossADropIsNotKept)
{
    PageCache cache(500);
    HeldBuild held;
    auto builder = std::async(std::launch::async, [&] { return TextOf(cache.Get("p", 1000, held.Make("before"))); });
    while (held.builds == 0)
        std::this_thread::yield();
    cache.Drop();
    held.release.set_value();
    EXPECT_EQ(builder.get(), "before");
    // At 1001 a page made at 1000 would be fresh, so only the drop during its build can explain
    // that it is built anew. Its own reader still got it.
    EXPECT_EQ(TextOf(cache.Get("p", 1001, [] { return std::optional<std::string>("after"); })), "after");
}

TEST(PageCache, AKeptPageIsSharedByItsReadersWithItsGzipFormMadeOnce)
{
    PageCache cache(500);
    // A hundred nearly equal rows compress very well, which is what lets the size check below ask
    // for less than a quarter.
    std::string html = "<!DOCTYPE html><table>";
    for (int i = 1; i <= 100; ++i)
        html += "<tr><td>" + std::to_string(i) + "</td><td><bdi>rider</bdi></td><td>12.345</td></tr>";
    int builds = 0;
    auto make = [&] { ++builds; return std::optional(html); };
    const CachedPage first = cache.Get("p", 1000, make);
    const CachedPage second = cache.Get("p", 1001, make);
    ASSERT_TRUE(first.text && first.gzip);
    EXPECT_EQ(*first.text, html);
    EXPECT_EQ(second.text, first.text) << "a read shares the kept page, not a copy";
    EXPECT_EQ(second.gzip, first.gzip) << "compressed once, when built";
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(Gunzipped(*first.gzip), html);
    EXPECT_LT(first.gzip->size(), html.size() / 4);
    // The gzip format alone adds 18 bytes of header and trailer, so the two bytes of "ok" can't
    // get smaller.
    EXPECT_FALSE(cache.Get("tiny", 1000, [] { return std::optional<std::string>("ok"); }).gzip)
        << "no gzip form that is not smaller";
}

TEST(PageCache, OffBuildsEveryTimeAndCompressesNothing)
{
    // With a limit of 0 even a second read at the same time, 1000, builds again.
    PageCache cache(0);
    int builds = 0;
    auto make = [&] { return std::optional(std::to_string(++builds)); };
    EXPECT_EQ(TextOf(cache.Get("p", 1000, make)), "1");
    const CachedPage again = cache.Get("p", 1000, make);
    EXPECT_EQ(TextOf(again), "2");
    EXPECT_FALSE(again.gzip);
}

} // namespace
