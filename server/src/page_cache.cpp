#include "page_cache.h"

#include <algorithm>

std::optional<std::string> PageCache::Get(const std::string& key, int64_t nowMs,
                                          const std::function<std::optional<std::string>()>& make)
{
    if (m_maxAgeMs <= 0)
        return make();
    std::shared_ptr<const std::string> served;
    uint64_t generation;
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Entry& entry = m_entries[key];
            const bool current = entry.text && entry.generation == m_generation;
            const int64_t age = nowMs - entry.madeMs;
            if (current && (entry.building || (age >= 0 && age < m_maxAgeMs))) {
                served = entry.text; // fresh, or old while another reader builds it again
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
    // Copied outside the lock, which every read of a page takes.
    if (served)
        return *served;
    std::optional<std::string> made = make();
    Keep(key, made ? std::make_shared<const std::string>(*made) : nullptr, nowMs, generation);
    return made;
}

void PageCache::Keep(const std::string& key, std::shared_ptr<const std::string> text,
                     int64_t nowMs, uint64_t generation)
{
    {
        std::lock_guard lock(m_mutex);
        Entry& entry = m_entries[key];
        entry.building = false;
        if (text && generation == m_generation) {
            entry.text = std::move(text);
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
    m_built.notify_all();
}

void PageCache::Drop()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    for (auto& [key, entry] : m_entries) {
        entry.text.reset();
        entry.madeMs = 0;
    }
}
