// clock.h -- the only source of time for the game: one monotonic millisecond clock.
// Stands for both timeGetTime (frame pacing, ride clock) and GetTickCount (pauses, play time).
// Values are unsigned 32-bit milliseconds and wrap; take differences in unsigned arithmetic.
// Tests install a ClockSource so that nothing has to sleep.
#pragma once

#include <cstdint>

namespace platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual uint32_t nowMs() = 0;
};

// Milliseconds of the installed source, or of the steady system clock.
uint32_t nowMs();

// Installs a source for tests; nullptr returns to the system clock.
void setClockSource(ClockSource* source);

// A hand-driven clock for tests.
class TestClock : public ClockSource {
public:
    explicit TestClock(uint32_t startMs = 1000) : m_now(startMs) {}
    uint32_t nowMs() override { return m_now; }
    void set(uint32_t ms) { m_now = ms; }
    void advance(uint32_t ms) { m_now += ms; }

private:
    uint32_t m_now;
};

// Installs a TestClock for the lifetime of the scope.
class ScopedTestClock : public TestClock {
public:
    explicit ScopedTestClock(uint32_t startMs = 1000) : TestClock(startMs) { setClockSource(this); }
    ~ScopedTestClock() override { setClockSource(nullptr); }
    ScopedTestClock(const ScopedTestClock&) = delete;
    ScopedTestClock& operator=(const ScopedTestClock&) = delete;
};

} // namespace platform
