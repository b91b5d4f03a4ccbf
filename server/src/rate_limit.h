// rate_limit.h -- how often one key (a client address, a player token) may act: a bucket of
// `burst` actions that refills at `perMinute`. The clock is the caller's (ms, any steady
// origin), so tests move time by hand. Safe to call from many threads.
//
// Memory stays bounded: when more than maxKeys keys are tracked, the least recently seen is
// dropped (it starts with a full bucket again).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

struct RateRule {
    double perMinute = 0; // 0: no limit
    double burst = 1;     // actions allowed at once
};

class RateLimiter {
public:
    explicit RateLimiter(const RateRule& rule, size_t maxKeys = 100'000);

    // True when key may act now (and counts the action); false when it must wait, with the
    // wait in whole seconds (at least 1) in *retryAfterSeconds.
    bool Allow(const std::string& key, int64_t nowMs, int* retryAfterSeconds);

    // False when the rule lets everything through (perMinute 0).
    bool Limits() const { return m_rule.perMinute > 0; }

private:
    struct Bucket {
        double tokens;
        int64_t updatedMs;
        std::list<std::string>::iterator age; // position in m_byAge
    };

    void Forget(std::unordered_map<std::string, Bucket>::iterator it);

    RateRule m_rule;
    size_t m_maxKeys;
    std::mutex m_mutex;
    std::unordered_map<std::string, Bucket> m_buckets;
    std::list<std::string> m_byAge; // most recently seen first
};
