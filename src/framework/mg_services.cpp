#include "framework/mg_services.h"

#include "framework/mg_context.h"
#include "framework/mg_host.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {
constexpr size_t kErrorTextSize = 256;
constexpr size_t kDebugTextSize = 1024;

// One generator per thread, never seeded on the main thread.
thread_local RideRandom t_random;
} // namespace

int mgErrorReport(const char* module, const char* message)
{
    char text[kErrorTextSize];
    std::snprintf(text, sizeof text, "%s : %s", module, message);
    if (g_mg.flipToGdi)
        g_mg.flipToGdi();
    platform::showMessageBox({text, "Error", platform::MessageIcon::Exclamation, true});
    mgForceQuit(nullptr);
    return 0;
}

void mgForceQuit(const char* message)
{
    CMgMainWindow* window = mgGetMainWindow();
    if (!window)
        return;
    if (message) {
        window->HideMainWindow();
        platform::showMessageBox({message, "強制終了", platform::MessageIcon::Hand, false});
    }
    window->DestroyMainWindow();
}

int mgDebugPrint(const char* format, ...)
{
    char text[kDebugTextSize];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    platform::debugOutput(text);
    return n;
}

int mgRandom(int low, int high) { return t_random.draw(low, high); }

RideRandom& mgRandomGenerator() { return t_random; }

void mgSinInit()
{
    for (int i = 0; i < kSineTableSize; ++i)
        g_mg.sine[i] = static_cast<float>(std::sin(i * 0.01));
}

float mgSin(float angle)
{
    int i = static_cast<int>(angle * 100);
    if (i >= kSineTableSize)
        i %= kSineTableSize;
    if (i < 0)
        i += ((kSineTableSize - 1 - i) / kSineTableSize) * kSineTableSize;
    return g_mg.sine[i];
}

void mgDisplayLost()
{
    if (g_mg.displayLost)
        return;
    g_mg.displayLost = 1;
    g_mg.displayLostTime = platform::nowMs();
}
