#include "platform/cursor.h"

namespace platform {
namespace {
FakeCursor g_standIn;
CursorControl* g_control = nullptr;
}

CursorControl& cursor() { return g_control ? *g_control : g_standIn; }

void setCursorControl(CursorControl* control) { g_control = control; }

} // namespace platform
