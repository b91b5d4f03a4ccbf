/*
 * Holds what the stores have in common: the names of results, the rule for replacing a row, and
 * one error text per thread, which a new note overwrites.
 */
#include "ride_store.h"

#include <utility>

const char* StoreResultName(StoreResult result)
{
    switch (result) {
    case StoreResult::Saved: return "saved";
    case StoreResult::Kept: return "kept";
    case StoreResult::Barred: return "barred";
    case StoreResult::NotFound: return "not found";
    case StoreResult::Unavailable: return "unavailable";
    }
    return "?";
}

bool IsBetter(const Ride& ride, const RideKey& row)
{
    // Equal time and equal mark is not better, so a ride sent again leaves the row alone.
    return ride.timeMs > row.timeMs || (ride.timeMs == row.timeMs && ride.verified && !row.verified);
}

namespace {

thread_local std::string t_lastStoreError;

} // namespace

void NoteStoreError(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    t_lastStoreError = std::move(text);
}

std::string TakeStoreError()
{
    // Emptied on taking, so a later request on this thread does not log an old failure.
    return std::exchange(t_lastStoreError, std::string());
}
