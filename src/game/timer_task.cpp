#include "game/timer_task.h"

#include "framework/mg_context.h"
#include "game/rodeo_state.h"
#include "game/task_work.h"

namespace {
constexpr MgStateFn kTimerStates[] = {TimerTask, mgTaskEnd};
}

void CreateTimerTask() { CreateGameTask<TimerWork>(kTimerStates, kTimerTaskPriority); }

// The ride clock stands still while paused, so a pause needs no leaving out.
void TimerTask() { RideClockTick(g_rodeo, g_mg.rideClockMs); }
