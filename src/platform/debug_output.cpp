#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {
DebugSink g_sink;
}

void debugOutput(std::string_view text)
{
    if (g_sink) {
        g_sink(text);
        return;
    }
    static const bool enabled = [] {
        const char* v = std::getenv("MG_DEBUG");
        return v && std::strcmp(v, "0") != 0;
    }();
    if (enabled)
        std::fwrite(text.data(), 1, text.size(), stderr);
}

void setDebugSink(DebugSink sink) { g_sink = std::move(sink); }

} // namespace platform
