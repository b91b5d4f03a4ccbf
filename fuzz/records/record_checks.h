// record_checks.h -- what the records' fuzz targets (this folder's and fuzz/storage's) check
// of a record they loaded from outside bytes.
#pragma once

#include "records/core/mg_info_record.h"

#include <cstdlib>
#include <cstring>

inline void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every text of the record ends inside its field, whatever the bytes it was loaded from.
inline void CheckTextsEnded(const MgInfoRecord& record)
{
    Check(std::memchr(record.playerName, 0, sizeof record.playerName) != nullptr);
    for (const RankEntry& entry : record.ranking) {
        Check(std::memchr(entry.timeText, 0, sizeof entry.timeText) != nullptr);
        Check(std::memchr(entry.name, 0, sizeof entry.name) != nullptr);
    }
}
