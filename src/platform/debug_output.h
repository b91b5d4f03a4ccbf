// debug_output.h -- short diagnostic lines for a developer; silent unless switched on.
// The one switch is MG_DEBUG=1 in the environment, read once. The host routes the lines to
// its logging category and switches that on with it; without a host they go to stderr.
// A sink installed for capture (tests) receives every line, switched on or not.
#pragma once

#include <functional>
#include <string_view>

namespace platform {

void debugOutput(std::string_view text);

// Whether the MG_DEBUG value switches the output on: set, not empty and not "0".
bool debugSwitchValueOn(const char* value);
// The switch of this process.
bool debugOutputOn();

using DebugSink = std::function<void(std::string_view)>;
void setDebugSink(DebugSink sink); // empty: back to stderr while switched on

} // namespace platform
