#include "platform/keyboard.h"

namespace platform {
namespace {
KeyboardSource* g_source = nullptr;
}

bool isKeyHeld(Key key) { return g_source != nullptr && g_source->isKeyHeld(key); }

void setKeyboardSource(KeyboardSource* source) { g_source = source; }

} // namespace platform
