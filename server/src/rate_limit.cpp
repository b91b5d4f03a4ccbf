/*
 * Keeps a token bucket per key, under one mutex, and decides whether an action may pass. Allow
 * finds or creates the bucket, moves its key to the front of m_byAge, refills it for the time
 * elapsed, then takes a token or reports the wait. Map and list must hold the same keys.
 */
#include "rate_limit.h"

#include <algorithm>
#include <cmath>

RateLimiter::RateLimiter(const RateRule& rule, size_t maxKeys)
    : m_rule(rule), m_maxKeys(std::max<size_t>(maxKeys, 1))
{
}

void RateLimiter::Forget(std::unordered_map<std::string, Bucket>::iterator it)
{
    m_byAge.erase(it->second.age);
    m_buckets.erase(it);
}

bool RateLimiter::Allow(const std::string& key, int64_t nowMs, int* retryAfterSeconds)
{
    if (m_rule.perMinute <= 0)
        return true;
    const double perMs = m_rule.perMinute / 60'000.0;
    std::lock_guard lock(m_mutex);

    auto it = m_buckets.find(key);
    if (it == m_buckets.end()) {
        if (m_buckets.size() >= m_maxKeys)
            Forget(m_buckets.find(m_byAge.back()));
        m_byAge.push_front(key);
        it = m_buckets.emplace(key, Bucket{m_rule.burst, nowMs, m_byAge.begin()}).first;
    } else {
        m_byAge.splice(m_byAge.begin(), m_byAge, it->second.age);
    }

    Bucket& bucket = it->second;
    const int64_t elapsed = std::max<int64_t>(0, nowMs - bucket.updatedMs);
    bucket.tokens = std::min(m_rule.burst, bucket.tokens + elapsed * perMs);
    bucket.updatedMs = nowMs;
    if (bucket.tokens >= 1.0) {
        bucket.tokens -= 1.0;
        return true;
    }
    // At 6 per minute, a bucket holding 0.25 tokens lacks 0.75, which takes 7500 ms and is
    // reported as 8 seconds.
    const double waitMs = (1.0 - bucket.tokens) / perMs;
    *retryAfterSeconds = std::max(1, static_cast<int>(std::ceil(waitMs / 1000.0)));
    return false;
}
