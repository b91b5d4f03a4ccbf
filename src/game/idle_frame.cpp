#include "game/idle_frame.h"

namespace {

constexpr float kFlipTicksAtRest = 20.0f; // ticks per frame at speed 0; none from speed 1 on

} // namespace

bool IdleFrameFlips(uint16_t& ticksSinceFlip, float speed)
{
    ticksSinceFlip += 1;
    if (ticksSinceFlip > kFlipTicksAtRest - kFlipTicksAtRest * speed) {
        ticksSinceFlip = 0;
        return true;
    }
    return false;
}
