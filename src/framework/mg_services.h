// mg_services.h -- services shared by the framework, the media library and the game:
// the single fatal-error path, debug output, random numbers, the sine table, lost display.
#pragma once

#include "ride/ride_random.h"

#include <cstdint>

// The program's only fatal path: "module : message" in a box captioned "Error", then the
// main window is destroyed and the program ends. Always returns 0 (the callers' failure value).
int mgErrorReport(const char* module, const char* message);

// Destroys the main window; with a message, first hides it and shows the message.
void mgForceQuit(const char* message);

// printf-style line for the developer (1024 characters at most). Returns the characters formatted.
int mgDebugPrint(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// low + (r mod (high - low + 1)) with r from this thread's generator (0..32767).
// The main thread's generator is never seeded: every start draws the same sequence.
int mgRandom(int low, int high);

// This thread's generator behind mgRandom: the ride's rules draw from it, a ride's record
// keeps its state at the start, and a replay being watched sets it.
RideRandom& mgRandomGenerator();

// Fills the 628-entry sine table.
void mgSinInit();

// Table sine of an angle in radians, in steps of 0.01.
float mgSin(float angle);

// Notes, once, that the display was lost; the frame step rebuilds it 1.5 s later.
void mgDisplayLost();
