/*
 * Hands each request to the one process-wide handler when it is set; otherwise writes caption,
 * text and any detail to standard error and returns at once.
 */
#include "platform/message_box.h"

#include <cstdio>

namespace platform {
namespace {
MessageBoxHandler g_handler;
}

void showMessageBox(const MessageBoxRequest& request)
{
    if (g_handler) {
        g_handler(request);
        return;
    }
    std::fprintf(stderr, "[%s] %s%s%s\n", request.caption.c_str(), request.text.c_str(),
                 request.detail.empty() ? "" : "\n", request.detail.c_str());
}

void setMessageBoxHandler(MessageBoxHandler handler) { g_handler = std::move(handler); }

} // namespace platform
