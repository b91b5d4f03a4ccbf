// window_message.h -- the picture window's messages as our own small record.
// The host's view fills it from toolkit events and hands it to CMgGame::OnMessage.
#pragma once

#include <cstdint>

namespace platform {

enum class WindowMessage {
    MouseMove,
    LeftButtonDown,
    LeftButtonUp,
    LeftButtonDoubleClick,
    RightButtonDown,
    RightButtonUp,
    RightButtonDoubleClick,
    Move,
    Paint,
    DisplayChange,
    QueryNewPalette,
    PaletteChanged,
    Other,
};

struct MessageRecord {
    const void* window = nullptr; // the window that received the message (the picture
                                  // window, or the frame for its palette messages)
    WindowMessage message = WindowMessage::Other;
    int16_t x = 0; // mouse messages: position in picture pixels
    int16_t y = 0;
    const void* changedBy = nullptr; // PaletteChanged: the window that changed the palette
};

} // namespace platform
