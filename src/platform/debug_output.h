// debug_output.h -- short diagnostic lines for a developer; silent unless enabled.
// The host routes them to a logging category; otherwise MG_DEBUG=1 prints them to stderr.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

void debugOutput(std::string_view text);

using DebugSink = std::function<void(std::string_view)>;
void setDebugSink(DebugSink sink); // empty: back to the MG_DEBUG fallback

} // namespace platform
