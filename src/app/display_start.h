// display_start.h -- starting the toolkit on a display. The game runs on X11 wherever there
// is an X display, under a Wayland session with XWayland too, since the opening effect and
// the pointer rules need it. When no window can be opened (no display named, the display
// unreachable, Wayland without its plugin) the program says so in one line on standard
// error and ends with exit code 1, instead of the toolkit's abort.
// Called once, from main, before anything else of the toolkit is used.
#pragma once

#include <QApplication>

#include <memory>
#include <string>

// The environment that decides the window system; empty means unset.
struct MgDisplayEnv {
    std::string qtPlatform;     // QT_QPA_PLATFORM: the user's own choice is kept
    std::string x11Display;     // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
};

MgDisplayEnv mgDisplayEnvOfProcess();

// The platform to ask the toolkit for: "xcb" when there is an X display and the user chose
// none, else empty (the toolkit's own choice, or the user's).
std::string mgChooseWindowSystem(const MgDisplayEnv& env);

// The one line (without line break) said when no window can be opened with this environment.
std::string mgNoDisplayMessage(const MgDisplayEnv& env);

// Makes the application object on the chosen window system. With no display named it says
// so and returns null (the caller ends with 1); when the toolkit cannot open the named one it
// says so and ends the program at once with 1. The toolkit's own messages of the attempt are
// passed on only when it starts.
// argv holds the program's name and arguments the toolkit may read (none, for this game).
std::unique_ptr<QApplication> mgStartToolkit(int argc, char** argv);
