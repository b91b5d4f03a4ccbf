/*
 * Get decides under the mutex whether its caller takes a kept page, waits, or claims the build by
 * setting the entry's building flag. The claimant runs make() and compresses outside the lock,
 * then passes the result to Keep, which clears the flag and wakes the waiters to check again. Drop
 * raises the generation, by which Keep recognises a build that began before it.
 */
#include "page_cache.h"

#include "gzip_text.h"

#include <algorithm>

CachedPage PageCache::Get(const std::string& key, int64_t nowMs,
                          const std::function<std::optional<std::string>()>& make)
{
    auto textOf = [](std::optional<std::string> made) -> std::shared_ptr<const std::string> {
        return made ? std::make_shared<const std::string>(std::move(*made)) : nullptr;
    };
    if (m_maxAgeMs <= 0)
        return {textOf(make()), nullptr};
    CachedPage served;
    uint64_t generation = 0;
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            // Looked up anew on each pass, since Keep may have erased the entry while this reader
            // waited.
            Entry& entry = m_entries[key];
            const bool current = entry.page.text && entry.generation == m_generation;
            // With a maximum age of 1000, a page made at 5000 is fresh through 5999; a negative
            // age counts as old.
            const int64_t age = nowMs - entry.madeMs;
            if (current && (entry.building || (age >= 0 && age < m_maxAgeMs))) {
                served = entry.page; // fresh, or old while another reader builds it again
                break;
            }
            if (!entry.building) {
                entry.building = true;
                generation = m_generation;
                break;
            }
            m_built.wait(lock);
        }
    }
    if (served.text)
        return served;
    CachedPage made{textOf(make()), nullptr};
    if (made.text) {
        made.gzip = GzipOf(*made.text); // outside the lock, once for all its readers
        if (made.gzip && made.gzip->size() >= made.text->size())
            made.gzip.reset(); // a page too small to gain
    }
    Keep(key, made, nowMs, generation);
    return made;
}

void PageCache::Keep(const std::string& key, const CachedPage& page, int64_t nowMs,
                     uint64_t generation)
{
    {
        std::lock_guard lock(m_mutex);
        Entry& entry = m_entries[key];
        entry.building = false;
        // After a Drop during the build the generations differ: the builder still returns its
        // page, but it is not kept.
        if (page.text && generation == m_generation) {
            entry.page = page;
            entry.madeMs = nowMs;
            entry.generation = generation;
        }
        if (m_entries.size() > kMaxPages) {
            // The oldest page that no reader is building.
            auto oldest = m_entries.end();
            for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
                if (!it->second.building && (oldest == m_entries.end() ||
                                             it->second.madeMs < oldest->second.madeMs))
                    oldest = it;
            }
            if (oldest != m_entries.end())
                m_entries.erase(oldest);
        }
    }
    // Waiters for different keys share this condition variable, so all must wake.
    m_built.notify_all();
}

void PageCache::Drop()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    // The entries themselves stay, because a building flag may still belong to a reader at work.
    for (auto& [key, entry] : m_entries) {
        entry.page = {};
        entry.madeMs = 0;
    }
}
