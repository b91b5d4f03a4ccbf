// The idle animation's frame flips once more ticks than 20 - 20 x speed have passed since the
// last flip; from speed 1 on it flips every tick.
#include "game/idle_frame.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(IdleFrame, FlipsAfterASpeedDependentNumberOfTicks)
{
    struct Case {
        const char* name;
        float speed;
        std::vector<int> flips; // ticks (1-based) of the first three flips
    };
    const Case cases[] = {
        {"at rest", 0.0f, {21, 42, 63}},
        {"ride start", 0.1f, {19, 38, 57}},
        {"half speed", 0.5f, {11, 22, 33}},
        {"just below 1", 0.96f, {1, 2, 3}},
        {"at 1", 1.0f, {1, 2, 3}},
        {"above 1", 4.0f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint16_t ticksSinceFlip = 0;
        std::vector<int> flips;
        for (int tick = 1; tick <= 100 && flips.size() < 3; ++tick) {
            if (IdleFrameFlips(ticksSinceFlip, c.speed))
                flips.push_back(tick);
        }
        EXPECT_EQ(flips, c.flips);
    }
}

TEST(IdleFrame, CountRestartsAtTheFlip)
{
    uint16_t ticksSinceFlip = 17;
    EXPECT_FALSE(IdleFrameFlips(ticksSinceFlip, 0.1f)); // 18: not yet beyond 18
    EXPECT_EQ(ticksSinceFlip, 18);
    EXPECT_TRUE(IdleFrameFlips(ticksSinceFlip, 0.1f));
    EXPECT_EQ(ticksSinceFlip, 0);
}

} // namespace
