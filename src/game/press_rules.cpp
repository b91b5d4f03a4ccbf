#include "game/press_rules.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "game/rodeo_state.h"

int16_t TiltAfterRightPress(int16_t tilt)
{
    if (tilt > 0)
        return tilt + 2;
    if (tilt == 0 || tilt == -1)
        return tilt + 1;
    return tilt + (mgRandom(0, 1) == 1 ? 2 : 1);
}

int16_t TiltAfterLeftPress(int16_t tilt)
{
    if (tilt < 0)
        return tilt - 2;
    if (tilt == 0 || tilt == 1)
        return tilt - 1;
    return tilt - (mgRandom(0, 1) == 1 ? 2 : 1);
}

void ApplyTickPresses()
{
    // However many presses of one button came within the tick, they count as one.
    if (g_mg.rightPressed)
        g_rodeo.tilt = TiltAfterRightPress(g_rodeo.tilt);
    if (g_mg.leftPressed)
        g_rodeo.tilt = TiltAfterLeftPress(g_rodeo.tilt);
}

bool CheckFall()
{
    if (g_rodeo.tilt > kMaxTilt) {
        g_rodeo.tilt = kMaxTilt;
        g_rodeo.fallen = true;
        return true;
    }
    if (g_rodeo.tilt < -kMaxTilt) {
        g_rodeo.tilt = -kMaxTilt;
        g_rodeo.fallen = true;
        return true;
    }
    return false;
}
