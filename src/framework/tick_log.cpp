#include "framework/tick_log.h"

#include "platform/clock.h"

#include <chrono>

namespace {
bool g_enabled = false;
size_t g_capacity = 0;
std::vector<MgTickLateness> g_lateness;
std::vector<uint64_t> g_pressPresents;

uint64_t steadyUs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

void mgTickLogEnable(size_t capacity)
{
    g_enabled = true;
    g_capacity = capacity;
    g_lateness.clear();
    g_lateness.reserve(capacity);
    g_pressPresents.clear();
    g_pressPresents.reserve(capacity);
}

void mgTickLogRecord(uint32_t dueMs)
{
    if (!g_enabled || g_lateness.size() >= g_capacity)
        return;
    // The ms clock is the steady clock in whole ms, so the sub-ms part comes from it too.
    const uint64_t us = steadyUs();
    const uint32_t lateMs = platform::nowMs() - dueMs;
    g_lateness.push_back({dueMs, lateMs * 1000u + static_cast<uint32_t>(us % 1000)});
}

const std::vector<MgTickLateness>& mgTickLogEntries() { return g_lateness; }

void mgTickLogPresented(bool pressSeen)
{
    if (!g_enabled || !pressSeen || g_pressPresents.size() >= g_capacity)
        return;
    g_pressPresents.push_back(steadyUs());
}

const std::vector<uint64_t>& mgTickLogPressPresents() { return g_pressPresents; }
