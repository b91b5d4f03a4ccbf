// Fuzz target: the asset archive's parser. A damaged archive is refused; an accepted one has
// every entry's data inside the archive, one after another.
#include "app/casset_archive.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<AssetArchiveItem> items;
    if (!ParseAssetArchive(data, size, &items)) {
        if (!items.empty())
            __builtin_trap();
        return 0;
    }
    const uint8_t* cursor = nullptr;
    for (const AssetArchiveItem& item : items) {
        if (item.data < data || item.size > size_t(data + size - item.data))
            __builtin_trap();
        if (cursor && item.data != cursor)
            __builtin_trap();
        cursor = item.data + item.size;
    }
    return 0;
}
