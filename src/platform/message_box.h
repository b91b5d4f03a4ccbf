// message_box.h -- modal message boxes with the system's texts, captions and icons.
// The host installs the toolkit's box; tests install a recorder. Without one the text
// goes to standard error, so that nothing blocks where there is no screen.
#pragma once

#include <functional>
#include <string>

namespace platform {

enum class MessageIcon {
    Exclamation, // warning triangle
    Hand,        // stop sign
};

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Hand;
    bool systemModal = false;
    std::string detail; // shown as it is below the text (a path and the system's reason)
};

using MessageBoxHandler = std::function<void(const MessageBoxRequest&)>;

// Shows the box and returns when the user has closed it.
void showMessageBox(const MessageBoxRequest& request);

// Replaces the handler; an empty handler restores the standard-error fallback.
void setMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
