#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
DebugSink g_sink;
}

bool debugSwitchValueOn(const char* value)
{
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool debugOutputOn()
{
    static const bool on = debugSwitchValueOn(std::getenv("MG_DEBUG"));
    return on;
}

void debugOutput(std::string_view text)
{
    if (g_sink) {
        g_sink(text);
        return;
    }
    if (debugOutputOn())
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void setDebugSink(DebugSink sink) { g_sink = std::move(sink); }

} // namespace platform
