#include "game/time_digits.h"

#include "game/rodeo_state.h"
#include "media/sprite.h"

#include <algorithm>

namespace {

// Digit d of each size lies at (pitch * d, top)-(pitch * d + width, bottom) on the parts sheet.
constexpr int kBigDigitPitch = 34;
constexpr int kBigDigitWidth = 33;
constexpr int kSmallDigitPitch = 27;
constexpr int kSmallDigitWidth = 26;

void ShowDigit(SpriteNode* sprite, int d, int pitch, int width)
{
    sprite->sourceLeft = pitch * d;
    sprite->sourceRight = pitch * d + width;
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
        ShowDigit(g_rodeo.bigDigits[i], int(seconds % 10), kBigDigitPitch, kBigDigitWidth);
        ShowDigit(g_rodeo.smallDigits[i], int(millis % 10), kSmallDigitPitch, kSmallDigitWidth);
        seconds /= 10;
        millis /= 10;
    }
}
