// ride_bot.h -- rides made without the game: a rider who answers every lean with the other
// button (as often as a press limit allows) until the ride has lasted long enough, then
// throws himself to the side asked for. Played through the ride's rules, so the replay it
// gives is one the game could have recorded. For tests, the determinism check and the bench.
#pragma once

#include "replay/replay.h"

#include <cstdint>
#include <vector>

namespace replaytest {

struct BotPause {
    uint32_t pass;    // the resume pass's index
    uint32_t pauseMs; // the pause before it
};

struct BotPlan {
    RideStartState start;
    uint32_t rideMs = 10'000;       // ride time after which the rider lets himself fall
    RideFallSide fallSide = RideFallSide::Right;
    uint32_t minPressGap = 1;       // passes between two answering presses
    std::vector<BotPause> pauses;
    bool bothButtonsEveryTenth = false; // every tenth answer presses both buttons at once
};

// The ride the plan gives, as a complete replay (product code "MX100", version "1.00").
Replay BotRide(const BotPlan& plan);

// Start states of every kind the game can be in: fast and slow bull, leftover idle counts,
// a buck under way; `seed` picks one.
RideStartState BotStart(uint32_t seed);

} // namespace replaytest
