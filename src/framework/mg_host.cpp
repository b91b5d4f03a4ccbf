#include "framework/mg_host.h"

namespace {
CMgMainWindow* g_mainWindow = nullptr;
}

void mgSetMainWindow(CMgMainWindow* window) { g_mainWindow = window; }

CMgMainWindow* mgGetMainWindow() { return g_mainWindow; }

CMgHost* mgGetHost() { return g_mainWindow ? g_mainWindow->GetHost() : nullptr; }
