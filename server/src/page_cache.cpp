#include "page_cache.h"

std::optional<std::string> PageCache::Get(Page page, int64_t nowMs,
                                          const std::function<std::optional<std::string>()>& make)
{
    uint64_t generation;
    std::shared_ptr<const std::string> fresh;
    {
        std::lock_guard lock(m_mutex);
        const Entry& entry = m_entries[static_cast<int>(page)];
        if (entry.text && entry.generation == m_generation && nowMs - entry.madeMs >= 0 &&
            nowMs - entry.madeMs < m_maxAgeMs)
            fresh = entry.text;
        generation = m_generation;
    }
    // Copied outside the lock, which every read of a page takes.
    if (fresh)
        return *fresh;
    std::optional<std::string> made = make();
    if (made && m_maxAgeMs > 0) {
        std::lock_guard lock(m_mutex);
        if (generation == m_generation)
            m_entries[static_cast<int>(page)] = {std::make_shared<const std::string>(*made), nowMs, generation};
    }
    return made;
}

void PageCache::Drop()
{
    std::lock_guard lock(m_mutex);
    ++m_generation;
    for (Entry& entry : m_entries)
        entry = Entry{};
}
