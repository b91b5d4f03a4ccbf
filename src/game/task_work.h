// task_work.h -- how the game's tasks are made and how a state function reaches its own
// task: typed access to the work area and state word that the scheduler exposes through
// MgContext while the task runs.
#pragma once

#include "framework/mg_context.h"
#include "framework/mg_task.h"

#include <array>
#include <cstddef>
#include <new>
#include <type_traits>

// One row of a task's state table, naming the state it runs. The state word indexes the
// scheduler's table, so the rows must follow the task's state enum: one per state, in its
// order, with mgTaskEnd at End. StatesFollowEnum checks that at compile time.
template <class State>
struct StateRow {
    State state;
    MgStateFn run;
};

template <class State, std::size_t N>
constexpr bool StatesFollowEnum(const StateRow<State> (&rows)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].state) != i)
            return false;
    }
    return rows[N - 1].state == State::End && rows[N - 1].run == mgTaskEnd;
}

// The scheduler's table of the rows: their functions, in order.
template <class State, std::size_t N>
constexpr std::array<MgStateFn, N> StateTable(const StateRow<State> (&rows)[N])
{
    std::array<MgStateFn, N> table{};
    for (std::size_t i = 0; i < N; ++i)
        table[i] = rows[i].run;
    return table;
}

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
