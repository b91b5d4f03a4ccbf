#include "platform/clock.h"

#include <chrono>

namespace platform {
namespace {
ClockSource* g_source = nullptr;
}

uint32_t nowMs()
{
    if (g_source)
        return g_source->nowMs();
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms);
}

void setClockSource(ClockSource* source) { g_source = source; }

} // namespace platform
