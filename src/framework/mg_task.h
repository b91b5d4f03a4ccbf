// mg_task.h -- the task scheduler: all game logic runs as tasks, once per tick, in priority order.
// A task is a table of state functions, its current state index, a priority and a work area.
// State functions reach their own task through MgContext (currentState, currentWork).
#pragma once

#include <cstdint>

using MgStateFn = void (*)();

struct MgTask {
    const MgStateFn* table = nullptr; // the task's state table; its last entry is mgTaskEnd
    MgTask* prev = nullptr;           // runs before this one (null for the head)
    MgTask* next = nullptr;           // runs after this one (null for the tail)
    int16_t state = 0;                // index of the current state in table
    int16_t priority = 0;             // smaller runs earlier
    void* work = nullptr;             // the task's work area
    uint8_t flags = 0;                // bit 0 set: the task runs
};

inline constexpr uint8_t kTaskRuns = 0x01;
inline constexpr int16_t kTaskPriorityMin = 16;    // below belongs to the head's side
inline constexpr int16_t kTaskPriorityMax = 32766; // 32767 is the tail's

// Empties the list to the head and tail sentinels. Called by the game's Init.
void mgTaskInit();

// Creates a task inserted after every task of lower or equal priority. Returns its work area
// (not cleared), or nullptr after a fatal report (priority outside 16..32766, no memory).
void* mgTaskCreate(const MgStateFn* table, int16_t priority, uint8_t flags, int16_t workSize);

// True while the host is paused: then a pass runs no task.
bool mgTaskListPaused();

// One pass over the list; runs nothing while the host is paused.
void mgTaskRunAll();

// Unlinks and frees a task; 0 when the record has no table (the sentinels' fate).
int mgTaskFree(MgTask* task);

// State function that ends the task being run. The last entry of every table.
void mgTaskEnd();

// State function that does nothing.
void mgTaskNop();

// State 0 of the head's system table: runs the game's set-up once, then moves to mgTaskNop.
void mgGameStart();

// The game's set-up, called by mgGameStart; registered by the game object.
void mgSetGameSetUp(void (*setUp)());

// The head's system table: mgGameStart, mgTaskNop.
extern const MgStateFn g_mgSystemTable[2];
