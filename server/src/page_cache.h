// page_cache.h -- the latest ranking page and JSON answer, kept for a short time so that
// reads do not each ask the database. This process drops them at once when it changes a
// row; another process's change (a second server on the same PostgreSQL, a moderation
// command) shows once they are older than maxAgeMs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class PageCache {
public:
    explicit PageCache(int64_t maxAgeMs) : m_maxAgeMs(maxAgeMs) {}

    enum class Page { Ranking, Json };

    // The cached text of page when it is fresh at nowMs; otherwise make() builds it (nullopt:
    // nothing cached, nothing returned).
    std::optional<std::string> Get(Page page, int64_t nowMs,
                                   const std::function<std::optional<std::string>()>& make);

    // Called after every change of the rows.
    void Drop();

private:
    struct Entry {
        std::shared_ptr<const std::string> text;
        int64_t madeMs = 0;
        uint64_t generation = 0;
    };
    static constexpr int kKeys = 2;

    int64_t m_maxAgeMs;
    std::mutex m_mutex;
    Entry m_entries[kKeys];
    uint64_t m_generation = 0; // counts Drop()s, so a page built before a drop is not kept
};
