#include "game/time_digits.h"

#include "game/rodeo_state.h"
#include "media/sprite.h"

#include <algorithm>

namespace {

// The rows of a strip are the sprite's from the set-up on: only the columns move.
void ShowDigit(SpriteNode* sprite, int d, const DigitStrip& strip)
{
    const platform::Rect source = DigitSource(strip, d);
    sprite->sourceLeft = source.left;
    sprite->sourceRight = source.right;
}

} // namespace

void UpdateTimeDigits()
{
    // From 1000 s on "%07.3f" would need a fourth integer digit; the display stops at
    // 999.999 instead, so that the point stays at position 3.
    const uint32_t shownMs = std::min(g_rodeo.elapsedMs, kMaxShownMs);
    // "%07.3f" of a whole number of milliseconds is its decimal digits around the point, so
    // they are taken apart directly: this runs every tick, and printf is the costly part of it.
    uint32_t seconds = shownMs / 1000;
    uint32_t millis = shownMs % 1000;
    for (int i = kDigitCount - 1; i >= 0; --i) {
        ShowDigit(g_rodeo.bigDigits[i], int(seconds % 10), kBigDigits);
        ShowDigit(g_rodeo.smallDigits[i], int(millis % 10), kSmallDigits);
        seconds /= 10;
        millis /= 10;
    }
}
