// page_cache.h -- the latest ranking pages and JSON answers, kept for a short time so that
// reads do not each ask the database. This process drops them at once when it changes a
// row; another process's change (a second server on the same PostgreSQL, a moderation
// command) shows once they are older than maxAgeMs.
//
// A page that is missing or old is built by one reader; readers that come meanwhile are
// served the previous answer when there is one of the current rows, and otherwise wait for
// that one build: many readers never ask the database for the same page at once. A kept
// page is shared by its readers, never copied for one, and compressed once, when it is built.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

// A page as its readers get it: the text, and the same text gzip-encoded.
struct CachedPage {
    std::shared_ptr<const std::string> text; // null: there is no page
    std::shared_ptr<const std::string> gzip; // null when not kept so (or no smaller)
};

class PageCache {
public:
    explicit PageCache(int64_t maxAgeMs) : m_maxAgeMs(maxAgeMs) {}

    // The cached page under key when it is fresh at nowMs; otherwise make() builds it
    // (nullopt: nothing cached, no page returned). maxAgeMs 0 builds every time and keeps
    // nothing, compressed or not.
    CachedPage Get(const std::string& key, int64_t nowMs,
                   const std::function<std::optional<std::string>()>& make);

    // Called after every change of the rows.
    void Drop();

    // Pages kept at most; past it the oldest ones go first.
    static constexpr size_t kMaxPages = 256;

private:
    struct Entry {
        CachedPage page;
        int64_t madeMs = 0;
        uint64_t generation = 0; // m_generation when the page was built
        bool building = false;
    };

    void Keep(const std::string& key, const CachedPage& page, int64_t nowMs, uint64_t generation);

    int64_t m_maxAgeMs;
    std::mutex m_mutex;
    std::condition_variable m_built;
    std::map<std::string, Entry> m_entries;
    uint64_t m_generation = 0; // counts Drop()s, so a page built before a drop is not served
};
