#include "game/timer_task.h"

#include "framework/mg_context.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"
#include "platform/clock.h"

namespace {
constexpr MgStateFn kTimerStates[] = {TimerTask, mgTaskEnd};
}

void CreateTimerTask()
{
    TimerWork* work = CreateGameTask<TimerWork>(kTimerStates, kTimerTaskPriority);
    if (work == nullptr)
        return;
    work->lastPauseLength = g_mg.stopTicks;
    work->frozenTaken = g_mg.frozenMsTotal;
}

void TimerTask()
{
    TimerWork& work = CurrentWork<TimerWork>();
    const uint32_t now = platform::nowMs();

    // The fall was seen by MainTask in the previous tick, after this task had run: the
    // final time is one tick longer than the last time shown during the ride.
    if (g_rodeo.fallen) {
        if (g_rodeo.finalMs == 0)
            g_rodeo.finalMs = now - g_rodeo.startTick;
        g_rodeo.elapsedMs = g_rodeo.finalMs;
        return;
    }

    // Every freeze that ended since the last run (a pause) is left out, each exactly once,
    // even when two of them had the same length.
    if (g_mg.frozenMsTotal != work.frozenTaken) {
        g_rodeo.startTick += g_mg.frozenMsTotal - work.frozenTaken;
        work.frozenTaken = g_mg.frozenMsTotal;
        work.lastPauseLength = g_mg.stopTicks;
    }

    if (!g_rodeo.rideStarted) {
        g_rodeo.startTick = now;
        g_rodeo.elapsedMs = 0;
    } else {
        g_rodeo.elapsedMs = now - g_rodeo.startTick;
    }
}
