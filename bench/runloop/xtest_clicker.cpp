// xtest_clicker.cpp -- the run-loop benchmark's hand: presses mouse buttons through the X
// server's XTEST extension, as a real press arrives, and says when. One process for the whole
// window, so that no press waits for a program to start.
//
// Usage: xtest_clicker   (DISPLAY names the server)
// Reads one button number a line from standard input (1 left, 3 right); for each, presses and
// releases it and prints the steady clock in microseconds just before the press.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <ctime>

namespace {

long long monotonicUs()
{
    timespec t = {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

} // namespace

int main()
{
    Display* display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "xtest_clicker: no X display with the XTEST extension\n");
        return 1;
    }
    unsigned button = 0;
    while (std::scanf("%u", &button) == 1) {
        if (button != 1 && button != 3)
            continue;
        const long long at = monotonicUs();
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
        XFlush(display);
        std::printf("%lld\n", at);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
