// ride_random.h -- the random generator that the ride's rules draw from (which way the bull
// bucks, how far a press from far out brings the rider back). The classic portable rand():
// integer arithmetic only, so the same state gives the same draws on every build and
// processor, and its whole state is one 32-bit word that a replay can carry.
#pragma once

#include <cstdint>

struct RideRandom {
    uint32_t state = 1; // never seeded on the main thread: every start draws the same sequence

    // The next value, 0..32767.
    int next();
    // low + (next() mod (high - low + 1)); high >= low.
    int draw(int low, int high);
};
