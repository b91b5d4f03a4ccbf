// The rapid-fire rules: a press on the side of the lean throws the rider two further, a press
// on the other side brings him back by one (or, from two out, by one or two at random);
// right before left within a tick; beyond +-4 is a fall, clamped to +-4.
#include "framework/mg_context.h"
#include "game/press_rules.h"
#include "game/rodeo_state.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

struct PressCase {
    int16_t before;
    int16_t after;
};

TEST(PressRules, DeterministicLeans)
{
    // The cases without a random draw: right from -1 or more, left from +1 or less.
    const PressCase right[] = {{0, 1}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {-1, 0}};
    const PressCase left[] = {{0, -1}, {-1, -3}, {-2, -4}, {-3, -5}, {-4, -6}, {1, 0}};
    for (const PressCase& c : right)
        EXPECT_EQ(TiltAfterRightPress(c.before), c.after) << "right from " << c.before;
    for (const PressCase& c : left)
        EXPECT_EQ(TiltAfterLeftPress(c.before), c.after) << "left from " << c.before;
}

TEST(PressRules, PressesAgainstAFarLeanComeBackByOneOrTwoEvenly)
{
    struct RandomCase {
        bool right;
        int16_t before;
        std::set<int16_t> outcomes;
    };
    const RandomCase cases[] = {
        {false, 4, {3, 2}}, {false, 2, {1, 0}}, {false, 3, {2, 1}},
        {true, -4, {-3, -2}}, {true, -2, {-1, 0}},
    };
    for (const RandomCase& c : cases) {
        std::map<int16_t, int> seen;
        constexpr int kDraws = 2000;
        for (int i = 0; i < kDraws; ++i)
            ++seen[c.right ? TiltAfterRightPress(c.before) : TiltAfterLeftPress(c.before)];
        std::set<int16_t> outcomes;
        for (const auto& [tilt, count] : seen) {
            outcomes.insert(tilt);
            EXPECT_GT(count, kDraws * 2 / 5) << "outcome " << tilt << " from " << c.before;
        }
        EXPECT_EQ(outcomes, c.outcomes) << (c.right ? "right" : "left") << " from " << c.before;
    }
}

class TickPresses : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        g_rodeo = RodeoState{};
    }
    int16_t press(bool right, bool left)
    {
        g_mg.rightPressed = right;
        g_mg.leftPressed = left;
        ApplyTickPresses();
        return g_rodeo.tilt;
    }
};

TEST_F(TickPresses, AlternatingPressesFromUprightStayWithinOneUnit)
{
    struct Sequence {
        bool rightFirst;
        std::vector<int16_t> tilts;
    };
    const Sequence sequences[] = {
        {true, {1, 0, 1, 0, 1, 0, 1, 0}},
        {false, {-1, 0, -1, 0, -1, 0, -1, 0}},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.rightFirst ? "right first" : "left first");
        g_rodeo.tilt = 0;
        std::vector<int16_t> tilts;
        for (size_t i = 0; i < s.tilts.size(); ++i) {
            const bool right = (i % 2 == 0) == s.rightFirst;
            tilts.push_back(press(right, !right));
        }
        EXPECT_EQ(tilts, s.tilts);
    }
}

TEST_F(TickPresses, BothButtonsInOneTickApplyRightThenLeft)
{
    // From 0: right gives +1, then left brings it back to 0 (left first would give -1, +0).
    g_rodeo.tilt = 0;
    EXPECT_EQ(press(true, true), 0);
    // From -1: right gives 0, then left -1 (left first would give -3, then -2 or -1).
    g_rodeo.tilt = -1;
    EXPECT_EQ(press(true, true), -1);
    g_rodeo.tilt = 2;
    EXPECT_EQ(press(false, false), 2);
}

TEST_F(TickPresses, ALeanBeyondFourIsAFallClampedToFour)
{
    struct FallCase {
        int16_t tilt;
        bool falls;
        int16_t after;
    };
    const FallCase cases[] = {{5, true, 4}, {6, true, 4}, {-5, true, -4}, {-6, true, -4},
                              {4, false, 4}, {-4, false, -4}, {0, false, 0}};
    for (const FallCase& c : cases) {
        g_rodeo = RodeoState{};
        g_rodeo.tilt = c.tilt;
        EXPECT_EQ(CheckFall(), c.falls) << c.tilt;
        EXPECT_EQ(g_rodeo.fallen, c.falls) << c.tilt;
        EXPECT_EQ(g_rodeo.tilt, c.after) << c.tilt;
    }
}

TEST_F(TickPresses, FromThreeARightPressIsAFall)
{
    g_rodeo.tilt = 3;
    press(true, false);
    EXPECT_TRUE(CheckFall());
    EXPECT_EQ(g_rodeo.tilt, 4);
}

} // namespace
