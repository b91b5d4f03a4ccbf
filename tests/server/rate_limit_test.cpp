/*
 * Drives a limiter that allows each key a burst and then refills it at a rate given per minute.
 * The tests pass the time in milliseconds themselves, so they never sleep, and after a refusal
 * they read the wait in whole seconds from retry.
 */
#include "rate_limit.h"

#include <gtest/gtest.h>

namespace {

TEST(RateLimiter, AllowsABurstThenRefillsAtTheRate)
{
    RateLimiter limiter(RateRule{60, 3}); // one a second, three at once
    int retry = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", 0, &retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", 0, &retry));
    EXPECT_EQ(retry, 1);
    // At 999 ms not quite one action is back. The refusals so far cost nothing, or 1000 ms would
    // not be enough.
    EXPECT_FALSE(limiter.Allow("a", 999, &retry));
    EXPECT_TRUE(limiter.Allow("a", 1000, &retry));
    EXPECT_TRUE(limiter.Allow("b", 1000, &retry)) << "keys are apart";
    // A long pause refills no more than the burst.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(limiter.Allow("a", 600'000, &retry)) << i;
    EXPECT_FALSE(limiter.Allow("a", 600'000, &retry));
}

TEST(RateLimiter, RetryAfterIsTheWaitForTheNextAction)
{
    RateLimiter limiter(RateRule{6, 1}); // one every 10 s
    int retry = 0;
    EXPECT_TRUE(limiter.Allow("a", 0, &retry));
    EXPECT_FALSE(limiter.Allow("a", 2'500, &retry));
    EXPECT_EQ(retry, 8); // 7.5 s, rounded up
}

TEST(RateLimiter, ZeroRateMeansNoLimit)
{
    RateLimiter limiter(RateRule{0, 1});
    int retry = 0;
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(limiter.Allow("a", 0, &retry));
}

TEST(RateLimiter, ForgetsTheLeastRecentKeyWhenFull)
{
    RateLimiter limiter(RateRule{1, 1}, 2);
    int retry = 0;
    EXPECT_TRUE(limiter.Allow("a", 0, &retry));
    EXPECT_TRUE(limiter.Allow("b", 0, &retry));
    // Even a refused call counts as a use, which leaves b the oldest key.
    EXPECT_FALSE(limiter.Allow("a", 0, &retry)); // a is now the most recent
    EXPECT_TRUE(limiter.Allow("c", 0, &retry));  // b goes
    EXPECT_FALSE(limiter.Allow("a", 0, &retry)) << "a was kept";
    EXPECT_TRUE(limiter.Allow("b", 0, &retry)) << "b starts full again";
}

} // namespace
