#include "rank_buckets.h"

#include <string>
#include <utility>

namespace {

// How far the time is shifted for each level's bucket; level 0's 32 makes every time bucket 0.
constexpr int kShift[kBucketLevels] = {32, 24, 18, 12, 6, 0};

int64_t BucketAt(int level, uint32_t timeMs)
{
    return static_cast<int64_t>(static_cast<uint64_t>(timeMs) >> kShift[level]);
}

// The first bucket of a level under the parent bucket that follows `parent`.
int64_t FirstUnderNext(int level, int64_t parent)
{
    return (parent + 1) << (kShift[level - 1] - kShift[level]);
}

} // namespace

int StripeOf(std::string_view token)
{
    // FNV-1a: fixed, unlike std::hash, so that every process puts a token in one stripe.
    uint32_t hash = 2166136261u;
    for (const char c : token)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return static_cast<int>(hash % kCountStripes);
}

std::array<BucketKey, kBucketLevels> BucketsOf(uint32_t timeMs, int stripe)
{
    std::array<BucketKey, kBucketLevels> keys{};
    for (int level = 0; level < kBucketLevels; ++level)
        keys[level] = {level, BucketAt(level, timeMs), stripe % kStripesAt[level]};
    return keys;
}

std::array<BucketRange, kBucketLevels - 1> RangesAbove(uint32_t timeMs)
{
    // A longer time first differs from timeMs at some level, in a later bucket under the same
    // parent: each such bucket is counted once, at that level.
    std::array<BucketRange, kBucketLevels - 1> ranges{};
    for (int level = 1; level < kBucketLevels; ++level)
        ranges[level - 1] = {level, BucketAt(level, timeMs),
                             FirstUnderNext(level, BucketAt(level - 1, timeMs))};
    return ranges;
}

std::vector<std::pair<BucketKey, int64_t>> CountChanges(std::optional<uint32_t> from,
                                                        std::optional<uint32_t> to, int stripe)
{
    // Level by level, the bucket the row leaves and the one it enters, the lower first; one
    // bucket both left and entered does not change. Both lie in the same stripe.
    using Change = std::pair<BucketKey, int64_t>;
    const auto left = from ? std::optional(BucketsOf(*from, stripe)) : std::nullopt;
    const auto entered = to ? std::optional(BucketsOf(*to, stripe)) : std::nullopt;
    std::vector<Change> ordered;
    ordered.reserve(2 * kBucketLevels);
    for (int level = 0; level < kBucketLevels; ++level) {
        std::array<Change, 2> changes;
        size_t count = 0;
        if (left)
            changes[count++] = {(*left)[level], -1};
        if (entered)
            changes[count++] = {(*entered)[level], 1};
        if (count == 2) {
            if (changes[0].first.bucket == changes[1].first.bucket)
                continue;
            if (changes[1].first.bucket < changes[0].first.bucket)
                std::swap(changes[0], changes[1]);
        }
        ordered.insert(ordered.end(), changes.begin(), changes.begin() + count);
    }
    return ordered;
}

std::optional<OffsetInRanking> FindOffset(int64_t offset, const BucketReader& read, bool* failed)
{
    *failed = false;
    if (offset < 0)
        return std::nullopt;
    // Down the levels: in each, skip whole buckets (longest first) until the one that holds
    // the row; its children are the next level's range.
    int64_t skipped = 0;
    BucketRange range{1, -1, FirstUnderNext(1, 0)};
    int64_t bucket = 0;
    for (int level = 1; level < kBucketLevels; ++level) {
        const auto counts = read(range);
        if (!counts) {
            *failed = true;
            return std::nullopt;
        }
        bool found = false;
        for (const auto& [b, rows] : *counts) {
            if (offset < skipped + rows) {
                bucket = b;
                found = true;
                break;
            }
            skipped += rows;
        }
        if (!found)
            return std::nullopt;
        if (level + 1 < kBucketLevels) {
            const int64_t first = bucket << (kShift[level] - kShift[level + 1]);
            range = {level + 1, first - 1, FirstUnderNext(level + 1, bucket)};
        }
    }
    return OffsetInRanking{static_cast<uint32_t>(bucket), offset - skipped};
}

namespace {

// The sum of one board's counts over one range a level, levels 1..5; bound(level, before)
// gives the SQL of a range's after (false) or before (true) bound.
std::string SumOverRanges(const std::string& board,
                          const std::function<std::string(int, bool)>& bound)
{
    std::string sql = "0";
    for (int level = 1; level < kBucketLevels; ++level) {
        sql += " + (SELECT COALESCE(SUM(rides), 0) FROM board_counts WHERE board = " + board +
               " AND level = " + std::to_string(level) + " AND bucket > " + bound(level, false) +
               " AND bucket < " + bound(level, true) + ")";
    }
    return sql;
}

} // namespace

std::string SumAboveSql(const std::function<std::string(int)>& param)
{
    return "SELECT " + SumOverRanges(param(1), [&param](int level, bool before) {
        return param(2 * level + (before ? 1 : 0));
    });
}

std::string PlaceOfRowSql(const std::string& row, const std::string& allTimeTable,
                          const std::string& allTimeCondition)
{
    // RangesAbove in SQL, of the row's time.
    const std::string time = row + ".time_ms";
    const std::string above = SumOverRanges("''", [&time](int level, bool before) {
        if (!before)
            return "(" + time + " >> " + std::to_string(kShift[level]) + ")";
        return "(((" + time + " >> " + std::to_string(kShift[level - 1]) + ") + 1) << " +
               std::to_string(kShift[level - 1] - kShift[level]) + ")";
    });
    // The ties before the row as two ranges of the ranking index, the verified ones above it
    // and those of its own mark before it, so that each count walks only the rows it counts:
    // one count with an OR between them walks every row of that time (at 10^7 players, 100
    // rows a ms, each match of a search walked all of them).
    const std::string picked = allTimeCondition.empty() ? "" : allTimeCondition + " AND ";
    const std::string tie = "(SELECT COUNT(*) FROM " + allTimeTable + " WHERE " + picked +
                            "tie.time_ms = " + time + " AND tie.verified ";
    const std::string ties = tie + "> " + row + ".verified) + " + tie + "= " + row +
                             ".verified AND (tie.registered_ms, tie.token) < (" + row +
                             ".registered_ms, " + row + ".token))";
    return "1 + " + above + " + " + ties;
}
