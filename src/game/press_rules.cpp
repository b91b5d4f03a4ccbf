#include "game/press_rules.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "game/rodeo_state.h"

int16_t TiltAfterRightPress(int16_t tilt)
{
    return RideTiltAfterRightPress(tilt, mgRandomGenerator());
}

int16_t TiltAfterLeftPress(int16_t tilt)
{
    return RideTiltAfterLeftPress(tilt, mgRandomGenerator());
}

void ApplyTickPresses()
{
    // The tasks read the designed flags; however many presses came, each counts once.
    RideApplyPresses(g_rodeo, mgRandomGenerator(),
                     RideInputOf(g_mg.rightPressed != 0, g_mg.leftPressed != 0));
}

bool CheckFall() { return RideCheckFall(g_rodeo); }
