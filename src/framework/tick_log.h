// tick_log.h -- an optional record of how late each tick started against its due time, and of
// when the frames that follow a press were presented, for the run-loop measurement. Off
// unless enabled; recording never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Keeps room for `capacity` ticks; later ticks are not recorded.
void mgTickLogEnable(size_t capacity);

// Called by the frame step as a tick starts; dueMs is the tick's due time on the ms clock.
void mgTickLogRecord(uint32_t dueMs);

struct MgTickLateness {
    uint32_t dueMs;  // the tick's due time on the ms clock
    uint32_t lateUs; // how late it started, microseconds
};

// Every recorded tick, in order.
const std::vector<MgTickLateness>& mgTickLogEntries();

// Called by the frame step after each present: `pressSeen` says whether a tick since the last
// present saw a button press. Such a present is the first frame that can show what the press
// did, and its time (steady clock, microseconds) is recorded.
void mgTickLogPresented(bool pressSeen);

// The recorded presents that followed a press, in order.
const std::vector<uint64_t>& mgTickLogPressPresents();
