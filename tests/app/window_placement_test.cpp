// Where the main window opens: the saved place when its title bar can be taken hold of there,
// else the nearest screen, the window moved in as far as it fits.
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace {

using platform::Point;
using platform::Rect;

constexpr int kW = 400; // the frame's outer size
constexpr int kH = 336;
const Rect kScreen{0, 0, 1280, 1024};
const Rect kWithPanel{0, 30, 1280, 1024}; // a panel across the top
const Rect kRight{1280, 0, 2560, 720};    // a smaller second screen to the right

TEST(WindowPlacement, TitleBarIsKeptReachableOnACurrentScreen)
{
    const struct {
        const char* name;
        Point saved;
        std::vector<Rect> screens;
        Point expected;
    } cases[] = {
        {"on the screen", {437, 344}, {kScreen}, {437, 344}},
        {"on the second screen", {1500, 100}, {kScreen, kRight}, {1500, 100}},
        {"mostly off to the left, enough title bar left", {-(kW - kTitleGripWidth), 50}, {kScreen}, {-(kW - kTitleGripWidth), 50}},
        {"too little title bar left on the left", {-(kW - kTitleGripWidth) - 1, 50}, {kScreen}, {0, 50}},
        {"beyond the right edge", {5000, 200}, {kScreen}, {1280 - kW, 200}},
        {"title bar above the top", {100, -5}, {kScreen}, {100, 0}},
        {"title bar under the panel", {100, 10}, {kWithPanel}, {100, 30}},
        {"title bar below the bottom", {100, 1024 - kTitleBarHeight + 1}, {kScreen}, {100, 1024 - kH}},
        {"an unplugged screen's place", {3000, 900}, {kScreen, kRight}, {2560 - kW, 720 - kH}},
        {"below the shorter screen", {1500, 900}, {kScreen, kRight}, {1500, 720 - kH}},
        {"a screen smaller than the window", {300, 50}, {Rect{0, 0, 320, 240}}, {0, 0}},
        {"a scaled-down screen", {1800, 1200}, {Rect{0, 0, 1024, 768}}, {1024 - kW, 768 - kH}},
        {"no screen at all", {-9999, -9999}, {}, {-9999, -9999}},
    };
    for (const auto& c : cases) {
        const Point got = mgPlaceOnScreens(c.saved, kW, kH, c.screens);
        EXPECT_EQ(got, c.expected) << c.name << ": got " << got.x << "," << got.y;
    }
}

} // namespace
