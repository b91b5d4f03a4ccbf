// The top-ten table: placing a finished ride and naming the placed entry.
#include "records/core/mg_info_record.h"

#include <cstring>
#include <string_view>

int PlaceResult(MgInfoRecord* record, const char* timeText, uint32_t ms)
{
    RankEntry* table = record->ranking;
    int place = -1;
    for (int i = 0; i < kRankCount; ++i) {
        if (table[i].timeText[0] == '\0') {
            place = i; // an empty entry: nothing below it to move
            break;
        }
        if (ms >= table[i].timeMs) {
            place = i;
            // Whole entries move, names included; the last one falls out.
            for (int j = kRankCount - 1; j > i; --j)
                table[j] = table[j - 1];
            break;
        }
    }
    if (place < 0)
        return -1;
    RankEntry& entry = table[place];
    CopyToField(entry.timeText, sizeof entry.timeText, timeText ? timeText : "",
                sizeof entry.timeText - 1);
    entry.timeMs = ms;
    return place;
}

void AssignName(MgInfoRecord* record, int rank, const std::string& name)
{
    if (rank < 0 || rank >= kRankCount)
        return;
    // A name ends at its first NUL, as the fields hold it.
    const std::string_view text(name.c_str());
    CopyToField(record->playerName, sizeof record->playerName, text, kNameLimitBytes);
    CopyToField(record->ranking[rank].name, sizeof record->ranking[rank].name, text,
                kNameLimitBytes);
}
