// draw_init.h -- the display's life: klDrawInit builds it and klDrawRelease gives it back,
// with what lives and dies with it. The bitmap objects' surfaces are made in the display's
// format, so they go with it; the first build also empties the object table and forgets the
// palette file, which later rebuilds keep. Called by the frame step at start, at shut-down
// and around a display change.
#pragma once

// Builds the display (back surface in the screen's format); records MgContext::displayBits.
// 1 on success; 0 after a fatal report (or, during a rebuild, a silent front-surface failure).
int klDrawInit(int width, int height, int depth);

// Gives back every bitmap object surface and every display object. Returns 1.
int klDrawRelease();

// Tests only: releases the display and clears the initialised flag, as in a fresh program.
void klDrawResetForTesting();
