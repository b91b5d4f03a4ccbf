// window_placement.h -- where the main window opens: at its saved position when its title bar
// can be reached there, else moved onto a current screen. A saved position outlives screens
// that were unplugged, rearranged or rescaled; a window opened by it could otherwise lie
// almost wholly off-screen, with no title bar to drag it back by.
//
// The title bar counts as reachable when kTitleBarHeight pixels of the window's top edge lie,
// over at least kTitleGripWidth pixels of its width (or all of it, if narrower), on one
// screen's available area (without panels). Called by CMgFrame::InitialPlacement. Screen
// pixels throughout.
#pragma once

#include "platform/geometry.h"

#include <vector>

inline constexpr int kTitleBarHeight = 24; // what a title bar needs at least, pixels
inline constexpr int kTitleGripWidth = 96; // enough of it to take hold of, pixels

// The position to open a window of the given outer size at, given its saved top-left and
// the available areas of the current screens. The saved position when its title bar is
// reachable; else the nearest screen's area, the window moved into it as far as it fits
// (its top-left corner on the screen when it is larger than the area). Unchanged when
// there is no screen.
platform::Point mgPlaceOnScreens(platform::Point saved, int width, int height,
                                 const std::vector<platform::Rect>& screens);
