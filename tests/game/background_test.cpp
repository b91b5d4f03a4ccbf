// The background strip: three panels side by side with `scroll` at the left edge, wrapped
// into [0, 1200), shaken down by `bounce` (clamped to [0, 50]); speed grows unless fallen.
#include "game/background_task.h"
#include "game/state_fixture.h"

namespace {

class BackgroundTest : public gametest::StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        givePermanentSprites();
        for (int i = 0; i < kPanelCount; ++i)
            work.panels[i] = &panels[i];
    }
    void step() { run(BackgroundTask, work, 0); }

    SpriteNode panels[kPanelCount];
    BackgroundWork work{};
};

TEST_F(BackgroundTest, PanelsFormAStripFromTheScrollPosition)
{
    struct Case {
        float scroll;
        float scrollAfter;
        int x[kPanelCount]; // panels 0, 1, 2
    };
    const Case cases[] = {
        {450.0f, 450.0f, {750, -50, 350}},
        {0.0f, 0.0f, {0, 400, 800}},
        {-3.0f, 1197.0f, {3, 403, -397}},
        {1200.0f, 0.0f, {0, 400, 800}},
        {399.5f, 399.5f, {-399, 1, 401}},
        {400.0f, 400.0f, {800, 0, 400}},
        {1199.75f, 1199.75f, {1, 401, -399}},
    };
    for (const Case& c : cases) {
        g_rodeo.scroll = c.scroll;
        step();
        EXPECT_FLOAT_EQ(g_rodeo.scroll, c.scrollAfter) << c.scroll;
        for (int i = 0; i < kPanelCount; ++i)
            EXPECT_EQ(panels[i].x, c.x[i]) << "scroll " << c.scroll << " panel " << i;
    }
}

TEST_F(BackgroundTest, ScrollIsWrappedOnceAndStartsTheStripAgainWhenThatIsNotEnough)
{
    struct Case {
        float scroll;
        float scrollAfter;
    };
    // One strip's width each way, once; a tick that passed more than a whole strip (hours
    // on the title) starts it again at 0.
    const Case cases[] = {{-1199.5f, 0.5f}, {-1200.0f, 0.0f}, {2399.0f, 1199.0f},
                          {-1200.5f, 0.0f}, {-5000.0f, 0.0f}, {2400.0f, 0.0f}};
    for (const Case& c : cases) {
        g_rodeo.scroll = c.scroll;
        step();
        EXPECT_FLOAT_EQ(g_rodeo.scroll, c.scrollAfter) << c.scroll;
    }
}

TEST_F(BackgroundTest, ScrollFarOutOfRangeStillLandsInTheStrip)
{
    // Hours on the title make speed, and so one tick's scroll, very large.
    for (float scroll : {-5000.0f, -1200.5f, 2400.0f, 98765.0f}) {
        g_rodeo.scroll = scroll;
        step();
        EXPECT_GE(g_rodeo.scroll, 0.0f) << scroll;
        EXPECT_LT(g_rodeo.scroll, 1200.0f) << scroll;
        for (const SpriteNode& p : panels) {
            EXPECT_GT(p.x, -400) << scroll;
            EXPECT_LT(p.x, 1200) << scroll;
        }
    }
}

TEST_F(BackgroundTest, BounceShiftsThePanelsDownWithinLimits)
{
    struct Case {
        float bounce;
        int y;
    };
    const Case cases[] = {{0.0f, -50}, {12.7f, -37}, {50.0f, 0}, {60.0f, 0}, {-5.0f, -50}};
    for (const Case& c : cases) {
        g_rodeo.bounce = c.bounce;
        step();
        for (const SpriteNode& p : panels)
            EXPECT_EQ(p.y, c.y) << c.bounce;
    }
}

TEST_F(BackgroundTest, SpeedGrowsEveryTickUntilTheFall)
{
    g_rodeo.speed = 0.1f;
    for (int i = 0; i < 100; ++i)
        step();
    float expected = 0.1f;
    for (int i = 0; i < 100; ++i)
        expected += 0.0003f;
    EXPECT_EQ(g_rodeo.speed, expected); // accumulated in 32-bit floats
    g_rodeo.fallen = true;
    step();
    EXPECT_EQ(g_rodeo.speed, expected);
}

TEST_F(BackgroundTest, DrivesTheTimeDigits)
{
    g_rodeo.elapsedMs = 123456;
    step();
    EXPECT_EQ(big[0].sourceLeft, 34 * 1);
    EXPECT_EQ(big[2].sourceLeft, 34 * 3);
    EXPECT_EQ(small[2].sourceLeft, 27 * 6);
}

} // namespace
