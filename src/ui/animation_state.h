// animation_state.h -- the one state word that each window animation (the toolbar intro, the
// records table's slide-in, the opening effect) shares with its window. The window starts
// the animation and may ask it to stop; only the animation itself goes back to idle, so a
// window that asked waits for kAnimIdle before it goes away. Checked once per frame.
#pragma once

inline constexpr int kAnimIdle = 0;
inline constexpr int kAnimRunning = 1;
inline constexpr int kAnimStopRequested = 2;
