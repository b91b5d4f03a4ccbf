#include "framework/mg_input_tap.h"

namespace {
CMgInputTap* g_tap = nullptr;
}

void mgSetInputTap(CMgInputTap* tap) { g_tap = tap; }

CMgInputTap* mgGetInputTap() { return g_tap; }
