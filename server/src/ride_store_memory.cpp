#include "ride_store_memory.h"

#include "player_keys.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace {

// Ranking order: longer first, then earlier, then by token.
bool RanksBefore(const Ride& a, const Ride& b)
{
    return std::make_tuple(-static_cast<int64_t>(a.timeMs), a.registeredMs, a.token) <
           std::make_tuple(-static_cast<int64_t>(b.timeMs), b.registeredMs, b.token);
}

class MemoryStore : public RideStore {
public:
    StoreResult SaveIfBest(const Ride& ride) override
    {
        std::lock_guard lock(m_mutex);
        if (m_barred.count(ride.token))
            return StoreResult::Barred;
        auto it = m_rows.find(ride.token);
        if (it != m_rows.end() && it->second.timeMs >= ride.timeMs)
            return StoreResult::Kept;
        const std::string publicId = it != m_rows.end() ? it->second.publicId : NewPublicId();
        Ride& row = m_rows[ride.token];
        row = ride;
        row.publicId = publicId;
        return StoreResult::Saved;
    }

    std::optional<std::vector<RankedRide>> Rows(int64_t offset, size_t count) override
    {
        std::lock_guard lock(m_mutex);
        const std::vector<Ride> sorted = Sorted();
        std::vector<RankedRide> rows;
        for (int64_t i = offset < 0 ? static_cast<int64_t>(sorted.size()) : offset;
             i < static_cast<int64_t>(sorted.size()) && rows.size() < count; ++i)
            rows.push_back({i + 1, sorted[i]});
        return rows;
    }

    std::optional<RankedRide> Find(const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        const std::vector<Ride> sorted = Sorted();
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i].token == token)
                return RankedRide{static_cast<int64_t>(i) + 1, sorted[i]};
        }
        return RankedRide{};
    }

    std::optional<RankedRide> FindByPublicId(const std::string& publicId) override
    {
        std::lock_guard lock(m_mutex);
        const std::vector<Ride> sorted = Sorted();
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (sorted[i].publicId == publicId)
                return RankedRide{static_cast<int64_t>(i) + 1, sorted[i]};
        }
        return RankedRide{};
    }

    std::optional<std::vector<RankedRide>> Search(const std::string& namePrefix, int64_t offset,
                                                  size_t count) override
    {
        std::lock_guard lock(m_mutex);
        const std::string prefix = NameKey(namePrefix);
        const std::vector<Ride> sorted = Sorted();
        std::vector<std::pair<std::string, RankedRide>> matches; // by folded name, then token
        for (size_t i = 0; i < sorted.size(); ++i) {
            const std::string key = NameKey(sorted[i].name);
            if (!prefix.empty() && key.compare(0, prefix.size(), prefix) == 0)
                matches.push_back({key, {static_cast<int64_t>(i) + 1, sorted[i]}});
        }
        std::sort(matches.begin(), matches.end(), [](const auto& a, const auto& b) {
            return std::tie(a.first, a.second.ride.token) < std::tie(b.first, b.second.ride.token);
        });
        std::vector<RankedRide> rows;
        for (int64_t i = offset < 0 ? static_cast<int64_t>(matches.size()) : offset;
             i < static_cast<int64_t>(matches.size()) && rows.size() < count; ++i)
            rows.push_back(matches[i].second);
        return rows;
    }

    std::optional<int64_t> PlaceFor(uint32_t timeMs, const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return 1 + std::count_if(m_rows.begin(), m_rows.end(), [&](const auto& row) {
                   return row.first != token && row.second.timeMs >= timeMs;
               });
    }

    StoreResult Remove(const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return m_rows.erase(token) ? StoreResult::Saved : StoreResult::NotFound;
    }

    StoreResult Bar(const std::string& token, int64_t) override
    {
        std::lock_guard lock(m_mutex);
        m_rows.erase(token);
        return m_barred.insert(token).second ? StoreResult::Saved : StoreResult::Kept;
    }

    std::optional<bool> IsBarred(const std::string& token) override
    {
        std::lock_guard lock(m_mutex);
        return m_barred.count(token) > 0;
    }

    std::optional<int64_t> Count() override
    {
        std::lock_guard lock(m_mutex);
        return static_cast<int64_t>(m_rows.size());
    }

    StoreResult ProbeWrite() override { return StoreResult::Saved; }

private:
    std::vector<Ride> Sorted() const
    {
        std::vector<Ride> rides;
        for (const auto& row : m_rows)
            rides.push_back(row.second);
        std::sort(rides.begin(), rides.end(), RanksBefore);
        return rides;
    }

    std::mutex m_mutex;
    std::map<std::string, Ride> m_rows; // by token
    std::set<std::string> m_barred;
};

} // namespace

std::unique_ptr<RideStore> OpenMemoryStore()
{
    return std::make_unique<MemoryStore>();
}
