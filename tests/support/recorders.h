// recorders.h -- captures message boxes and debug lines for the scope's lifetime.
#pragma once

#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <string>
#include <vector>

namespace test {

class MessageBoxRecorder {
public:
    MessageBoxRecorder()
    {
        platform::setMessageBoxHandler([this](const platform::MessageBoxRequest& r) {
            boxes.push_back(r);
        });
    }
    ~MessageBoxRecorder() { platform::setMessageBoxHandler({}); }
    std::vector<platform::MessageBoxRequest> boxes;
};

class DebugRecorder {
public:
    DebugRecorder()
    {
        platform::setDebugSink([this](std::string_view t) { lines.emplace_back(t); });
    }
    ~DebugRecorder() { platform::setDebugSink({}); }
    std::vector<std::string> lines;
};

} // namespace test
