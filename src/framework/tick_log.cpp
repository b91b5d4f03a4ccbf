#include "framework/tick_log.h"

#include "platform/clock.h"

#include <chrono>

namespace {
bool g_enabled = false;
size_t g_capacity = 0;
std::vector<MgTickLateness> g_lateness;
} // namespace

void mgTickLogEnable(size_t capacity)
{
    g_enabled = true;
    g_capacity = capacity;
    g_lateness.clear();
    g_lateness.reserve(capacity);
}

void mgTickLogRecord(uint32_t dueMs)
{
    if (!g_enabled || g_lateness.size() >= g_capacity)
        return;
    // The ms clock is the steady clock in whole ms, so the sub-ms part comes from it too.
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    const uint32_t lateMs = platform::nowMs() - dueMs;
    g_lateness.push_back({dueMs, lateMs * 1000u + static_cast<uint32_t>(us % 1000)});
}

const std::vector<MgTickLateness>& mgTickLogEntries() { return g_lateness; }
