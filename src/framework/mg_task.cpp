#include "framework/mg_task.h"

#include "framework/mg_context.h"
#include "framework/mg_host.h"
#include "framework/mg_services.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

void (*g_setUp)() = nullptr;

// Where a task's work area begins in its block: after the record, aligned for any type.
constexpr size_t kWorkOffset =
    (sizeof(MgTask) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

// The tail's table: its state never changes, so it never reaches the end entry.
const MgStateFn g_idleTable[2] = {mgTaskNop, mgTaskEnd};

void resetSentinel(MgTask& task, int16_t priority)
{
    task.table = g_idleTable;
    task.state = 0;
    task.priority = priority;
    task.work = nullptr;
    task.flags = 3;
}

} // namespace

const MgStateFn g_mgSystemTable[2] = {mgGameStart, mgTaskNop};

void mgSetGameSetUp(void (*setUp)()) { g_setUp = setUp; }

void mgTaskInit()
{
    resetSentinel(g_mg.head, 0);
    resetSentinel(g_mg.tail, 32767);
    g_mg.head.prev = nullptr;
    g_mg.head.next = &g_mg.tail;
    g_mg.tail.prev = &g_mg.head;
    g_mg.tail.next = nullptr;
    g_mg.current = nullptr;
    g_mg.currentState = nullptr;
    g_mg.currentWork = nullptr;
    g_mg.count = 0;
}

void* mgTaskCreate(const MgStateFn* table, int16_t priority, uint8_t flags, int16_t workSize)
{
    // A priority outside the range would run before the head or after the tail: a caller's bug.
    if (priority < kTaskPriorityMin || priority > kTaskPriorityMax) {
        mgErrorReport("mgTaskCreate", "priority out of range");
        return nullptr;
    }
    // The record and its work area in one block: a pass reads both of every task after a 16 ms
    // sleep, when they are no longer in the cache, and together they share lines and a page.
    void* block = std::malloc(kWorkOffset + static_cast<size_t>(workSize > 0 ? workSize : 1));
    if (!block) {
        mgErrorReport("mgTaskCreate", "out of memory");
        return nullptr;
    }
    auto* task = new (block) MgTask;
    void* work = static_cast<unsigned char*>(block) + kWorkOffset;

    MgTask* at = g_mg.head.next;
    while (at != &g_mg.tail && at->priority <= priority)
        at = at->next;

    task->table = table;
    task->priority = priority;
    task->flags = flags;
    task->state = 0;
    task->work = work;
    task->prev = at->prev;
    task->next = at;
    at->prev->next = task;
    at->prev = task;

    ++g_mg.count;
    return work;
}

bool mgTaskListPaused()
{
    CMgHost* host = mgGetHost();
    return host && host->GetRunState() == kRunPaused;
}

void mgTaskRunAll()
{
    if (mgTaskListPaused())
        return;

    for (MgTask* task = &g_mg.head; task; task = g_mg.current->next) {
        g_mg.current = task;
        g_mg.currentState = &task->state;
        g_mg.currentWork = task->work;
        if (task->flags & kTaskRuns)
            task->table[task->state]();
    }
}

int mgTaskFree(MgTask* task)
{
    if (!task->table)
        return 0;
    // Sentinels are never freed: they are not allocated.
    if (task == &g_mg.head || task == &g_mg.tail)
        return 0;
    task->prev->next = task->next;
    task->next->prev = task->prev;
    // The running pass continues with the task that followed the freed one.
    if (g_mg.current == task)
        g_mg.current = task->prev;
    // The work area lies in the record's block.
    task->~MgTask();
    std::free(task);
    --g_mg.count;
    return 1;
}

void mgTaskEnd() { mgTaskFree(g_mg.current); }

void mgTaskNop() {}

void mgGameStart()
{
    if (g_setUp)
        g_setUp();
    ++*g_mg.currentState;
}
