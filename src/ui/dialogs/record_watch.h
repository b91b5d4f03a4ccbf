// record_watch.h -- which rows of the records dialog can be watched again, and the one the
// player chose by double-clicking it, and the best row's replay that "寄出" sends beside the
// score. Filled by the host before the dialog opens and read after it has closed.
#pragma once

#include "records/core/mg_info_record.h"

#include <array>
#include <cstdint>
#include <vector>

struct MgRecordWatch {
    std::array<bool, kRankCount> watchable{}; // the row has a kept ride that can be watched
    int chosenRow = -1;                       // the row double-clicked, or -1
    std::vector<uint8_t> bestReplay;          // the best row's replay file, sent with its score
};
