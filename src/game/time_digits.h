// time_digits.h -- the ride time at the top of the picture: three big digits for the whole
// seconds, three small ones for the milliseconds, from the parts sheet. Only the source
// columns of the six digit sprites change. Called once per tick by BackgroundTask.
#pragma once

#include "platform/geometry.h"

#include <cstdint>

// A strip of ten digits on the parts sheet: digit d lies at (pitch * d, top)-(pitch * d +
// width, bottom). On the picture the digits of a size stand one pitch apart, as on the sheet.
struct DigitStrip {
    int pitch, width, top, bottom; // sheet pixels
};
inline constexpr DigitStrip kBigDigits = {34, 33, 301, 338};   // the whole seconds
inline constexpr DigitStrip kSmallDigits = {27, 26, 339, 368}; // the milliseconds

// Digit d's rectangle on the parts sheet.
constexpr platform::Rect DigitSource(const DigitStrip& strip, int d)
{
    return {strip.pitch * d, strip.top, strip.pitch * d + strip.width, strip.bottom};
}

// The longest time the six digits can show; longer rides show 999.999.
inline constexpr uint32_t kMaxShownMs = 999999;

// Shows elapsedMs in seconds as "%07.3f" prints them.
void UpdateTimeDigits();
