// display.h -- the 400 x 300 picture: the back surface all drawing goes to, and its present
// into the picture window. The only code that holds, creates or presents the display
// surfaces; when they are built and given back is draw_init.h's to say.
#pragma once

#include "platform/geometry.h"

#include <cstdint>

namespace platform {
class DisplayDevice;
class Surface;
}

// For klDrawInit: makes the device, the front surface with its clipper, and a cleared back
// surface of width x height in the screen's format; records MgContext::displayBits. 1 on
// success; 0 after a fatal report, or silently when the front surface cannot be made during a
// rebuild (the screen may not be ready yet).
int klDrawOpenSurfaces(int width, int height, bool rebuilding);

// For klDrawRelease: gives back the back surface, the front surface and the device.
void klDrawCloseSurfaces();

// Copies the back surface into the picture window. 1 when copied or skipped (display lost);
// 0 when there is no back or front surface.
int klDrawPresent();

// Fills the back surface with pixel value 0.
void klDrawClear();

// Says that this part of the back surface was drawn into since the last present, so that the
// next present may hand the window just the parts that changed. Without any such word a
// present hands it the whole picture.
void klDrawMarkChanged(const platform::Rect& part);

// Makes the desktop visible for a system message box.
void klDrawFlipToGDI();

// The back surface, or nullptr when the display is not built.
platform::Surface* klDrawBackSurface();

// Moves on whenever the back surface is built, released or cleared: what the sprite list drew
// into it last is gone.
uint32_t klDrawGeneration();

// The display device, for the loaders that make surfaces in its format; nullptr when the
// display is not built.
platform::DisplayDevice* klDrawDevice();
