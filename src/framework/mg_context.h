// mg_context.h -- the framework context: the one global state of the framework.
// Written by the frame step, the picture window's messages and the display; fields marked
// "game" are read by the game's tasks.
#pragma once

#include "framework/mg_task.h"

#include <cstdint>

namespace platform {
class PictureWindow;
}
struct MgPalette;

inline constexpr int kSineTableSize = 628; // sin(i * 0.01), i = 0..627

struct MgContext {
    platform::PictureWindow* hWnd = nullptr; // the picture window, set by Init
    uint8_t displayBits = 0;                 // bits per pixel of the screen, set by klDrawInit

    int16_t mouseX = 0;     // game: last mouse position, picture pixels
    int16_t mouseY = 0;
    int leftPressed = 0;    // game: a left press or double-click in this tick
    int rightPressed = 0;
    int leftDown = 0;       // game: the button is held
    int rightDown = 0;
    int cursorShown = 1;    // game: 0 means the game draws its own pointer

    uint32_t nextFrameTime = 0;  // ms at which the next tick is due
    uint32_t framePeriod = 16;   // ms per tick
    int displayLost = 0;         // surfaces lost, waiting for the rebuild
    uint32_t displayLostTime = 0;
    int stopped = 0;             // the game clock is frozen
    uint32_t stopTicks = 0;      // frozen: ms when it began; after: length of the freeze (game)
    // game: the ride clock, ms: the time of the pass being run. It moves on 16 ms after each
    // tick of the frame step that runs the tasks, so it stands still while paused and never
    // follows the wall clock: a ride's time depends on its ticks alone.
    uint32_t rideClockMs = 0;
    int shutDown = 0;            // Shutdown has run: steps and freezes do nothing

    MgPalette* palette = nullptr; // logical palette of the picture (8-bit screens)

    // Called before a fatal box so that the box shows over the picture; set by Init.
    void (*flipToGdi)() = nullptr;

    // Task list.
    MgTask head;
    MgTask tail;
    MgTask* current = nullptr;
    int16_t* currentState = nullptr; // state functions write their next state here
    void* currentWork = nullptr;     // state functions' work area
    int count = 0;                   // tasks created and not freed (sentinels not counted)

    float sine[kSineTableSize] = {};
};

extern MgContext g_mg;
