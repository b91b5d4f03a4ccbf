#include "platform/work_area.h"

namespace platform {
namespace {
WorkAreaSource* g_source = nullptr;
}

bool workArea(Rect* area)
{
    Rect found;
    if (!g_source || !g_source->workArea(&found))
        return false;
    *area = found;
    return true;
}

void setWorkAreaSource(WorkAreaSource* source) { g_source = source; }

} // namespace platform
