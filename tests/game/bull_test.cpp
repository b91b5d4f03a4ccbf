// The bull: trots, bucks after a speed-dependent number of idle ticks during a ride, rears
// or kicks to +-3.75 and pushes the rider at the height of the buck, bellows at most once a
// second, shows the snort from 15 s on, runs off after a fall; each buck raises a dust cloud.
#include "game/bull_task.h"
#include "game/dust_task.h"
#include "game/ride_harness.h"
#include "game/state_fixture.h"

#include <vector>

namespace {

using gametest::FindTask;

class BullTest : public gametest::StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        work.bodySprite = &body;
        work.snortSprite = &snort;
        g_rodeo.rideStarted = true;
    }
    BullState step()
    {
        state = run(tableOf(state), work, state);
        return state;
    }
    static void (*tableOf(BullState s))()
    {
        switch (s) {
        case BullState::BullIdle: return BullIdle;
        case BullState::RearUp: return RearUp;
        case BullState::RearDown: return RearDown;
        case BullState::KickUp: return KickUp;
        case BullState::KickDown: return KickDown;
        case BullState::End: break;
        }
        return mgTaskNop;
    }
    int bodyFrame() const { return body.sourceTop / 196; }
    // Idle ticks until a buck begins (the tick in which the state leaves BullIdle).
    int ticksToBuck(float speed)
    {
        for (int i = 1; i <= 100; ++i) {
            g_rodeo.speed = speed; // held still: the background would raise it
            if (step() != BullState::BullIdle)
                return i;
        }
        return 0;
    }

    SpriteNode body;
    SpriteNode snort;
    BullWork work{};
    BullState state = BullState::BullIdle;
};

TEST_F(BullTest, BuckBeginsAfterASpeedDependentNumberOfIdleTicks)
{
    struct Case {
        float speed;
        int tick; // idle tick in which the buck begins: threshold + 1
    };
    const Case cases[] = {{0.1f, 33}, {0.2f, 25}, {0.3f, 17}, {0.46f, 4},
                          {0.476f, 2}, {1.0f, 2}, {7.0f, 2}};
    for (const Case& c : cases) {
        work.buckCounter = 0;
        state = BullState::BullIdle;
        EXPECT_EQ(ticksToBuck(c.speed), c.tick) << c.speed;
    }
}

TEST_F(BullTest, NoBuckBeforeGoOrAfterTheFall)
{
    g_rodeo.rideStarted = false;
    EXPECT_EQ(ticksToBuck(1.0f), 0);
    g_rodeo.rideStarted = true;
    g_rodeo.fallen = true;
    EXPECT_EQ(ticksToBuck(1.0f), 0);
}

TEST_F(BullTest, IdleFramesChangeEveryNineteenTicksAtSpeedPointOne)
{
    g_rodeo.rideStarted = false;
    std::vector<int> changes;
    int last = 0;
    for (int i = 1; i <= 60; ++i) {
        g_rodeo.speed = 0.1f;
        step();
        if (bodyFrame() != last)
            changes.push_back(i);
        last = bodyFrame();
    }
    EXPECT_EQ(changes, (std::vector<int>{19, 38, 57}));
}

struct BuckTick {
    BullState state; // after the tick
    float pitch;
    int frame;
    int16_t tilt;
};

TEST_F(BullTest, RearAndKickAtSpeedOneTakeEightTicksAndPushOnce)
{
    struct Buck {
        BullState first;
        std::vector<BuckTick> ticks;
    };
    const Buck bucks[] = {
        {BullState::RearUp,
         {{BullState::RearUp, 1.0f, 3, 0},
          {BullState::RearUp, 2.0f, 4, 0},
          {BullState::RearUp, 3.0f, 5, 0},
          {BullState::RearDown, 3.75f, 5, 1},
          {BullState::RearDown, 2.75f, 4, 1},
          {BullState::RearDown, 1.75f, 3, 1},
          {BullState::RearDown, 0.75f, 2, 1},
          {BullState::BullIdle, 0.0f, 2, 1}}},
        {BullState::KickUp,
         {{BullState::KickUp, -1.0f, 7, 0},
          {BullState::KickUp, -2.0f, 8, 0},
          {BullState::KickUp, -3.0f, 9, 0},
          {BullState::KickDown, -3.75f, 9, -1},
          {BullState::KickDown, -2.75f, 8, -1},
          {BullState::KickDown, -1.75f, 7, -1},
          {BullState::KickDown, -0.75f, 6, -1},
          {BullState::BullIdle, 0.0f, 6, -1}}},
    };
    for (const Buck& b : bucks) {
        g_rodeo.tilt = 0;
        g_rodeo.pitch = 0;
        g_rodeo.speed = 1.0f;
        state = b.first;
        for (size_t i = 0; i < b.ticks.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "buck " << static_cast<int>(b.first)
                                              << " tick " << i + 1);
            const BuckTick& t = b.ticks[i];
            EXPECT_EQ(step(), t.state);
            EXPECT_FLOAT_EQ(g_rodeo.pitch, t.pitch);
            EXPECT_EQ(bodyFrame(), t.frame);
            EXPECT_EQ(g_rodeo.tilt, t.tilt);
            EXPECT_FLOAT_EQ(g_rodeo.bounce, std::abs(t.pitch) * 4.0f);
        }
    }
}

TEST_F(BullTest, PushMovesTheLeanOneFurtherFromUpright)
{
    struct Case {
        int16_t tilt;
        BullState buck;
        int16_t after;
    };
    const Case cases[] = {{0, BullState::RearUp, 1},  {0, BullState::KickUp, -1},
                          {2, BullState::KickUp, 3},  {-2, BullState::RearUp, -3},
                          {4, BullState::RearUp, 5},  {-4, BullState::KickUp, -5}};
    for (const Case& c : cases) {
        g_rodeo.tilt = c.tilt;
        PushRider(c.buck);
        EXPECT_EQ(g_rodeo.tilt, c.after) << c.tilt;
    }
}

TEST_F(BullTest, StoppedRideEndsABuckAtOnceButAFallDoesNot)
{
    g_rodeo.speed = 0.5f;
    state = BullState::RearUp;
    step();
    step();
    g_rodeo.fallen = true; // completes: the push still comes
    while (state == BullState::RearUp)
        step();
    EXPECT_EQ(g_rodeo.tilt, 1);
    EXPECT_EQ(state, BullState::RearDown);

    g_rodeo.rideStarted = false;
    EXPECT_EQ(step(), BullState::BullIdle);
    EXPECT_GT(g_rodeo.pitch, 0.0f); // the aborted tick changes nothing
    step();
    EXPECT_EQ(g_rodeo.pitch, 0.0f);
}

TEST_F(BullTest, SnortShowsFromFifteenSecondsButNotDuringABuck)
{
    struct Case {
        uint32_t elapsedMs;
        int visible;
    };
    g_rodeo.rideStarted = false;
    for (const Case& c : {Case{0, 0}, Case{14999, 0}, Case{15000, 1}, Case{60000, 1}}) {
        g_rodeo.elapsedMs = c.elapsedMs;
        step();
        EXPECT_EQ(snort.visible, c.visible) << c.elapsedMs;
    }
    g_rodeo.rideStarted = true;
    g_rodeo.speed = 1.0f;
    EXPECT_EQ(step(), BullState::BullIdle);
    ASSERT_NE(step(), BullState::BullIdle); // the second idle tick begins the buck
    EXPECT_EQ(snort.visible, 0);
    while (state != BullState::BullIdle) {
        step();
        if (state != BullState::BullIdle) {
            EXPECT_EQ(snort.visible, 0);
        }
    }
}

TEST_F(BullTest, RunsOffAfterTheFallAndComesBack)
{
    g_rodeo.rideStarted = false;
    g_rodeo.fallen = true;
    g_rodeo.speed = 1.0f;
    std::vector<int> xs;
    for (int i = 0; i < 60; ++i) {
        step();
        xs.push_back(body.x);
    }
    EXPECT_EQ(xs[0], 97);   // 105 - 7.5
    EXPECT_EQ(xs[9], 30);   // 105 - 75
    EXPECT_EQ(xs[59], -295); // 400 pixels away at most
    EXPECT_EQ(snort.x, 99 - 400 - 6 * static_cast<int>(work.frame));
    g_rodeo.fallen = false;
    step();
    EXPECT_EQ(body.x, 105);
}

TEST_F(BullTest, BucksRaiseDustOnTheirSide)
{
    // Rears raise dust at (100, 240), kicks at (220, 240).
    int rears = 0;
    int kicks = 0;
    g_rodeo.speed = 1.0f;
    for (int n = 0; n < 40 && (rears == 0 || kicks == 0); ++n) {
        state = BullState::BullIdle;
        work.buckCounter = 5;
        const int tasks = g_mg.count;
        step();
        ASSERT_EQ(g_mg.count, tasks + 1);
        MgTask* dust = FindTask(DustTask);
        ASSERT_NE(dust, nullptr);
        const DustWork& d = *static_cast<DustWork*>(dust->work);
        EXPECT_EQ(d.sprite->priority, kDustSpritePriority);
        EXPECT_EQ(d.sprite->sourceTop, 500);
        if (state == BullState::RearUp) {
            ++rears;
            EXPECT_EQ(d.x, 100);
        } else {
            ++kicks;
            EXPECT_EQ(d.x, 220);
        }
        EXPECT_EQ(d.y, 240);
        klSpriteRemove(d.sprite);
        mgTaskFree(dust);
    }
    EXPECT_GT(rears, 0);
    EXPECT_GT(kicks, 0);
}

TEST_F(BullTest, DustShowsFourFramesAndEndsInItsFourteenthTick)
{
    g_rodeo.speed = 0.1f;
    SpawnDust(100, 240);
    MgTask* task = FindTask(DustTask);
    ASSERT_NE(task, nullptr);
    DustWork& d = *static_cast<DustWork*>(task->work);
    SpriteNode* sprite = d.sprite;
    const std::vector<int> frames = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};
    std::vector<int> seen;
    int16_t word = 0;
    for (int i = 0; i < 13; ++i) {
        g_mg.currentWork = &d;
        g_mg.currentState = &word;
        DustTask();
        seen.push_back(sprite->sourceLeft / 77);
        EXPECT_EQ(sprite->sourceRight - sprite->sourceLeft, 76);
        if (i == 0) {
            EXPECT_EQ(sprite->x, 100);
            EXPECT_EQ(sprite->y, 240);
        }
        if (i == 1) {
            EXPECT_EQ(sprite->x, 101); // trunc(0.1 * 10 + 100)
            EXPECT_EQ(sprite->y, 239); // trunc(240 - 0.25)
        }
    }
    EXPECT_EQ(seen, frames);
    EXPECT_EQ(word, 0);
    DustTask(); // the 14th tick removes the cloud and ends the task
    EXPECT_EQ(word, 1);
    EXPECT_EQ(d.sprite, nullptr);
}

} // namespace
