#include "game/time_digits.h"

#include "game/rodeo_state.h"
#include "media/sprite.h"

#include <algorithm>
#include <cstdio>

namespace {

// Digit d of each size lies at (pitch * d, top)-(pitch * d + width, bottom) on the parts sheet.
constexpr int kBigDigitPitch = 34;
constexpr int kBigDigitWidth = 33;
constexpr int kSmallDigitPitch = 27;
constexpr int kSmallDigitWidth = 26;

void ShowDigit(SpriteNode* sprite, char c, int pitch, int width)
{
    // Only the ten digits have pictures; anything else keeps the digit shown before.
    if (c < '0' || c > '9')
        return;
    const int d = c - '0';
    sprite->sourceLeft = pitch * d;
    sprite->sourceRight = pitch * d + width;
}

} // namespace

void UpdateTimeDigits()
{
    // From 1000 s on "%07.3f" would need a fourth integer digit; the display stops at
    // 999.999 instead, so that the point stays at position 3.
    const uint32_t shownMs = std::min(g_rodeo.elapsedMs, kMaxShownMs);
    char text[16];
    std::snprintf(text, sizeof text, "%07.3f", shownMs * 0.001);

    for (int i = 0; i < kDigitCount; ++i) {
        ShowDigit(g_rodeo.bigDigits[i], text[i], kBigDigitPitch, kBigDigitWidth);
        ShowDigit(g_rodeo.smallDigits[i], text[4 + i], kSmallDigitPitch, kSmallDigitWidth);
    }
}
