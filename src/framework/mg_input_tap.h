// mg_input_tap.h -- where a ride's inputs are kept and given back. Before every pass that
// runs the tasks, the frame step hands that pass's input (its presses, made by the rules of
// the picture window's messages) to the installed tap, which keeps it (a ride being
// recorded) or answers another (a replay being watched); the pass runs with the answer.
// Without a tap the live input runs.
#pragma once

#include "ride/ride_input.h"

class CMgInputTap {
public:
    virtual ~CMgInputTap() = default;
    // Called on the main thread before each pass that runs the tasks; returns its input.
    virtual RideInput OnPass(RideInput live) = 0;
};

// Installs a tap (the game does, once it is initialised); nullptr removes it.
void mgSetInputTap(CMgInputTap* tap);
CMgInputTap* mgGetInputTap();
