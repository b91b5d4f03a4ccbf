// task_work.h -- how the game's tasks are made and how a state function reaches its own
// task: typed access to the work area and state word that the scheduler exposes through
// MgContext while the task runs.
#pragma once

#include "framework/mg_context.h"
#include "framework/mg_task.h"

#include <new>
#include <type_traits>

// Creates a task that runs every tick, its work area value-initialised (the scheduler hands
// it over uncleared). nullptr when the scheduler could not make it.
template <class Work>
Work* CreateGameTask(const MgStateFn* table, int16_t priority)
{
    // The scheduler frees work areas without running destructors.
    static_assert(std::is_trivially_destructible_v<Work>);
    static_assert(sizeof(Work) <= 0x7fff);
    void* area = mgTaskCreate(table, priority, kTaskRuns, static_cast<int16_t>(sizeof(Work)));
    return area != nullptr ? new (area) Work{} : nullptr;
}

// The running task's work area.
template <class Work>
Work& CurrentWork()
{
    return *static_cast<Work*>(g_mg.currentWork);
}

// Moves the running task to another state from its next run on.
template <class State>
void SetCurrentState(State state)
{
    *g_mg.currentState = static_cast<int16_t>(state);
}
