#include "ride_store.h"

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
