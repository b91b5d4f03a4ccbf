/*
 * Steps a 32-bit linear congruential generator and folds its draws into a range.
 */
#include "ride/ride_random.h"

int RideRandom::next()
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

int RideRandom::draw(int low, int high) { return low + next() % (high - low + 1); }
