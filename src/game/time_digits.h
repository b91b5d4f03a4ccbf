// time_digits.h -- the ride time at the top of the picture: three big digits for the whole
// seconds, three small ones for the milliseconds, from the parts sheet. Only the source
// columns of the six digit sprites change. Called once per tick by BackgroundTask.
#pragma once

#include <cstdint>

// The longest time the six digits can show; longer rides show 999.999.
inline constexpr uint32_t kMaxShownMs = 999999;

// Shows elapsedMs in seconds as "%07.3f" prints them.
void UpdateTimeDigits();
