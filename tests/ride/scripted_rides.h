// scripted_rides.h -- the table of rides that the ride tests run through the game: no
// presses, a fast bull, a pause in the middle, both buttons in one tick, a fall to each
// side. A rider presses as the case says, one tick at a time, through the real input path.
#pragma once

#include "game/ride_harness.h"
#include "game/rodeo_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ridetest {

using gametest::RideHarness;

enum class Presses { None, Answer, AnswerWithBoth, Right, Left };

struct RideCase {
    const char* name;
    bool fastBull;
    Presses presses;
    int pauseAtTick;  // ride tick at which a 5 s pause is taken, 0 for none
    int throwAtTick;  // from this ride tick on the answering rider presses one side only
};

inline void Press(RideHarness& game, Presses presses, int tick, int throwAt)
{
    const int16_t tilt = g_rodeo.tilt;
    if (throwAt > 0 && tick >= throwAt)
        presses = presses == Presses::Right ? Presses::Right : Presses::Left;
    switch (presses) {
    case Presses::None:
        break;
    case Presses::Answer:
    case Presses::AnswerWithBoth:
        if (tick % 3 != 0 || tilt == 0)
            break;
        if (presses == Presses::AnswerWithBoth && tick % 15 == 0) {
            game.pressRight();
            game.pressLeft();
        } else if (tilt > 0) {
            game.pressLeft();
        } else {
            game.pressRight();
        }
        break;
    case Presses::Right:
        game.pressRight();
        break;
    case Presses::Left:
        game.pressLeft();
        break;
    }
}


inline void PrintTo(const RideCase& c, std::ostream* os) { *os << c.name; }

// Every case, and the name gtest shows for it.
inline const RideCase kScriptedRides[] = {
    {"noPresses", false, Presses::None, 0, 0},
    {"fastBull", true, Presses::Answer, 0, 900},
    {"pauseInTheMiddle", false, Presses::Answer, 250, 700},
    {"bothButtonsInOneTick", false, Presses::AnswerWithBoth, 0, 800},
    {"fallRight", false, Presses::Right, 0, 0},
    {"fallLeft", false, Presses::Left, 0, 0},
};
inline std::string RideCaseName(const ::testing::TestParamInfo<RideCase>& info)
{
    return info.param.name;
}

} // namespace ridetest
