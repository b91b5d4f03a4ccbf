// Fuzz target: the own sheet reader. Whatever the bytes, the reader either refuses them or
// describes rows that lie inside them, and converting those rows at every depth stays inside
// the file and the surface.
#include "media/bmp_reader.h"
#include "platform/surface.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MgBmpView view;
    if (!klDrawParseBmp(data, size, &view))
        return 0;
    const uint8_t* end = data + size;
    const uint8_t* last = view.rows + size_t(view.height - 1) * size_t(view.stride) + size_t(view.width);
    if (view.rows < data || last > end || reinterpret_cast<const uint8_t*>(view.colors + 256) > end)
        __builtin_trap(); // the reader accepted rows outside the file
    for (int depth : {8, 16, 24, 32}) {
        auto surface = platform::Surface::create(view.width, view.height, depth);
        if (surface)
            klDrawConvertBmp(view, surface.get(), depth);
    }
    return 0;
}
