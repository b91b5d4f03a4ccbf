// rank_buckets.h -- the counts of rows per time bucket that every SQL store keeps beside each
// board's rows (periods.h), changed in the same transaction as the row, so that a place is a
// sum over a few hundred buckets and the total is one row, whatever the table's size.
//
// Level 0 is one bucket, the total. Each deeper level splits every bucket of the level above
// by the next bits of the time (level 1: ms >> 24, then 6 bits a level, level 5: the ms
// itself), so that a level's buckets under one parent are at most 64 (256 at level 1).
//
// Levels 0..2 (a bucket spans 262 s or more) hold nearly every ride, and rides registered at
// about the same moment often share a bucket of levels 3 and 4 too (64 ms and more), so
// concurrent writers of one database would queue on the locks of the same few count rows.
// The counts of every level but the ms itself are kept in stripes instead: a writer adds to
// its token's stripe, and a bucket's count is the sum over its stripes (one stripe alone
// means nothing; it may be negative). Levels 3 and 4 have fewer stripes, since a page's
// start reads up to 64 of their buckets. A store with one writer keeps everything in stripe 0.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr int kBucketLevels = 6;
inline constexpr int kCountStripes = 16;
// How many stripes each level's buckets are split into, at most kCountStripes.
inline constexpr std::array<int, kBucketLevels> kStripesAt = {16, 16, 16, 4, 4, 1};

struct BucketKey {
    int level;
    int64_t bucket;
    int stripe;
};

// The stripe a token's count changes go to: the same in every process and every build.
int StripeOf(std::string_view token);

// The bucket of a time at every level, level 0 first, in that level's share of `stripe`.
std::array<BucketKey, kBucketLevels> BucketsOf(uint32_t timeMs, int stripe);

// Buckets after < bucket < before of one level.
struct BucketRange {
    int level;
    int64_t after;
    int64_t before;
};

// Ranges, one per level 1..5, whose counts add up to the rows strictly longer than timeMs.
std::array<BucketRange, kBucketLevels - 1> RangesAbove(uint32_t timeMs);

// The change of the counts when a row's time goes from `from` to `to` (nullopt: no row),
// written to each level's share of `stripe`, ordered by (level, bucket, stripe) so that
// concurrent writers lock count rows in one order; keys whose change is zero are left out.
std::vector<std::pair<BucketKey, int64_t>> CountChanges(std::optional<uint32_t> from,
                                                        std::optional<uint32_t> to, int stripe);

// What a store answers for one level: its non-empty buckets after < bucket < before with
// their counts (summed over the stripes), the highest bucket first; nullopt when the database cannot answer.
using BucketReader = std::function<std::optional<std::vector<std::pair<int64_t, int64_t>>>(
    const BucketRange& range)>;

// Where the row at `offset` (0 for the first) in ranking order lies: its time and how many
// rows of that same time rank before it. nullopt when the offset is past the last row or
// the reader failed (*failed tells which).
struct OffsetInRanking {
    uint32_t timeMs;
    int64_t tiesBefore;
};
std::optional<OffsetInRanking> FindOffset(int64_t offset, const BucketReader& read, bool* failed);

// The SQL of one number: the sum of the counts of one board's RangesAbove ranges. Its
// parameters are the board, then after, before of levels 1..5 in order; param(i) writes the
// i-th (1-based) placeholder in the store's dialect.
std::string SumAboveSql(const std::function<std::string(int)>& param);

// The SQL of the place of all time of a row read in the same query, named `row` (an alias
// with the ranking's columns time_ms, verified, registered_ms and token): 1 + the rows longer
// + those as long that rank before it, so that a list of rows gets its places in one query.
// The all-time rows are the store's: a table aliased "tie" and the condition that picks
// them there ("board_rides tie" and "tie.board = ''"; "" when the table holds them alone).
std::string PlaceOfRowSql(const std::string& row, const std::string& allTimeTable,
                          const std::string& allTimeCondition);
