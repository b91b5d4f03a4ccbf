// One ride through the whole game, tick by tick: the title, READY zooming in, GO in the
// 101st Ready tick, GO! hidden in the 38th Ride tick, the rider thrown by the fifth buck
// without presses, the fall and the landing, and the result handed to the host exactly
// once, 242 ticks after the landing began -- or never, when the host stops the run.
#include "frame_step/frame_step.h"
#include "framework/mg_context.h"
#include "game/ride_harness.h"
#include "game/rodeo_state.h"
#include "media/sprite.h"
#include "platform/window_message.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using gametest::RideHarness;
using gametest::SoundAction;
using gametest::SoundEvent;

class RideFlowTest : public ::testing::Test {
protected:
    void SetUp() override { game.tick(); } // the set-up tick: title shown

    // Starts a run and ticks until the Title tick that starts the ride; returns that tick.
    int startRide()
    {
        game.startRun();
        EXPECT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ready; }, 2));
        return game.tickCount;
    }
    // Ticks until MainTask reaches `state`; the tick in which it got there.
    int tickUntilState(MainState state, int limit = 5000)
    {
        EXPECT_TRUE(game.tickUntil([&] { return game.mainState() == state; }, limit))
            << "state " << static_cast<int>(state) << " not reached";
        return game.tickCount;
    }

    RideHarness game;
};

TEST_F(RideFlowTest, TitleWaitsForTheRunToStart)
{
    game.ticks(50);
    EXPECT_EQ(game.mainState(), MainState::Title);
    EXPECT_EQ(g_rodeo.titleSprite->visible, 1);
    EXPECT_TRUE(game.sounds.empty());
}

TEST_F(RideFlowTest, ReadyZoomsTheCaptionAndGivesGoInItsHundredAndFirstTick)
{
    const int start = startRide();
    EXPECT_EQ(game.sounds, (std::vector<SoundEvent>{{start, "ready.wav", SoundAction::Play}}));
    EXPECT_FLOAT_EQ(g_rodeo.speed, 0.1f);

    struct CaptionTick {
        int readyTick;
        int x, y, right, bottom;
    };
    // Full size in the 25th tick; centred 4 pixels right of the middle.
    const CaptionTick zoom[] = {{1, 196, 148, 210, 150}, {12, 116, 136, 290, 162},
                                {24, 29, 123, 378, 176}, {25, 22, 122, 386, 178},
                                {100, 22, 122, 386, 178}};
    int readyTick = 0;
    for (const CaptionTick& c : zoom) {
        while (readyTick < c.readyTick) {
            game.tick();
            ++readyTick;
        }
        SpriteNode* caption = g_rodeo.captionSprite;
        SCOPED_TRACE(c.readyTick);
        EXPECT_EQ(caption->visible, 1);
        EXPECT_EQ(caption->stretch, 1);
        EXPECT_EQ(caption->sourceTop, 369);
        EXPECT_EQ(caption->sourceBottom, 425);
        EXPECT_EQ(caption->x, c.x);
        EXPECT_EQ(caption->y, c.y);
        EXPECT_EQ(caption->right, c.right);
        EXPECT_EQ(caption->bottom, c.bottom);
        EXPECT_EQ(g_rodeo.titleSprite->visible, 0);
        EXPECT_FALSE(g_rodeo.rideStarted);
        EXPECT_EQ(game.mainState(), MainState::Ready);
    }

    game.tick(); // the 101st Ready tick
    EXPECT_TRUE(g_rodeo.rideStarted);
    EXPECT_EQ(game.mainState(), MainState::Ride);
    EXPECT_EQ(g_rodeo.captionSprite->sourceTop, 426);
    EXPECT_EQ(g_rodeo.captionSprite->sourceBottom, 482);
    EXPECT_EQ(game.soundEvents("bgm.wav"),
              (std::vector<SoundEvent>{{start + 101, "bgm.wav", SoundAction::Loop}}));
    EXPECT_EQ(game.soundEvents("go.wav"),
              (std::vector<SoundEvent>{{start + 101, "go.wav", SoundAction::Play}}));
}

TEST_F(RideFlowTest, GoCaptionIsHiddenInTheThirtyEighthRideTick)
{
    startRide();
    tickUntilState(MainState::Ride);
    game.ticks(37);
    EXPECT_EQ(g_rodeo.captionSprite->visible, 1);
    game.tick();
    EXPECT_EQ(g_rodeo.captionSprite->visible, 0);
}

TEST_F(RideFlowTest, RideClockCountsFromTheGoTick)
{
    startRide();
    const int go = tickUntilState(MainState::Ride);
    const uint32_t goMs = game.lastTickMs;
    EXPECT_EQ(g_rodeo.startTick, goMs);
    EXPECT_EQ(g_rodeo.elapsedMs, 0u);
    game.ticks(10);
    EXPECT_EQ(g_rodeo.elapsedMs, 10u * RideHarness::kTickMs);
    EXPECT_EQ(game.tickCount, go + 10);
}

TEST_F(RideFlowTest, WithoutPressesTheFifthBuckThrowsTheRider)
{
    startRide();
    tickUntilState(MainState::Ride);
    std::vector<int16_t> tilts;
    int16_t last = 0;
    while (!g_rodeo.fallen && game.tickCount < 3000) {
        game.tick();
        if (g_rodeo.tilt != last)
            tilts.push_back(g_rodeo.tilt);
        last = g_rodeo.tilt;
    }
    ASSERT_TRUE(g_rodeo.fallen);
    ASSERT_EQ(tilts.size(), 4u); // the fifth push's +-5 is clamped in the same tick
    const int16_t side = tilts[0];
    EXPECT_EQ(tilts, (std::vector<int16_t>{side, int16_t(2 * side), int16_t(3 * side),
                                           int16_t(4 * side)}));
    EXPECT_EQ(g_rodeo.tilt, 4 * side);
    EXPECT_EQ(game.mainState(), side > 0 ? MainState::FallRight : MainState::FallLeft);
    EXPECT_EQ(game.soundEvents("bgm.wav").back(),
              (SoundEvent{game.tickCount, "bgm.wav", SoundAction::Stop}));
    for (const SpriteNode* dot : g_rodeo.ropeDots)
        EXPECT_EQ(dot->visible, 0);
    EXPECT_EQ(g_rodeo.captionSprite->visible, 0);
}

class PushToFive : public RideFlowTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(PushToFive, IsAFallClampedToFour)
{
    const int16_t side = GetParam();
    startRide();
    tickUntilState(MainState::Ride);
    g_rodeo.tilt = side; // the next buck pushes one further, which no press brings back
    ASSERT_TRUE(game.tickUntil([&] { return g_rodeo.tilt != side || g_rodeo.fallen; }));
    EXPECT_TRUE(g_rodeo.fallen);
    EXPECT_EQ(g_rodeo.tilt, side);
    EXPECT_EQ(game.mainState(), side > 0 ? MainState::FallRight : MainState::FallLeft);
}

INSTANTIATE_TEST_SUITE_P(BothSides, PushToFive, ::testing::Values(int16_t{4}, int16_t{-4}));

TEST_F(RideFlowTest, FallLandingAndResultAreHandedOverOnce)
{
    startRide();
    tickUntilState(MainState::Ride);
    g_rodeo.tilt = 3;
    game.pressRight(); // +3 -> +5: a fall to the right in this tick
    game.tick();
    ASSERT_TRUE(g_rodeo.fallen);
    ASSERT_EQ(game.mainState(), MainState::FallRight);
    const float fallStartY = g_rodeo.riderY;

    // Falling 3 pixels a tick with frames 0, 1, 2 of the right side.
    std::vector<int> frames;
    while (game.mainState() == MainState::FallRight) {
        game.tick();
        if (game.mainState() == MainState::FallRight) {
            frames.push_back(g_rodeo.riderSprite->sourceLeft / 123);
            EXPECT_EQ(g_rodeo.riderSprite->sourceTop, 345);
            EXPECT_EQ(g_rodeo.riderSprite->sourceBottom, 441);
        }
    }
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 0);
    EXPECT_EQ(frames.back(), 2);
    EXPECT_EQ(static_cast<int>(frames.size()), static_cast<int>((200.0f - fallStartY) / 3.0f));

    // Landed: lying frame at riderY 220.
    ASSERT_EQ(game.mainState(), MainState::Landed);
    const int landing = game.tickCount;
    SpriteNode* rider = g_rodeo.riderSprite;
    EXPECT_EQ(rider->sourceTop, 442);
    EXPECT_EQ(rider->sourceBottom, 538);
    EXPECT_EQ(rider->y, 220);
    EXPECT_EQ(rider->stretch, 0);

    game.ticks(120);
    EXPECT_EQ(game.mainState(), MainState::Landed);
    EXPECT_TRUE(game.soundEvents("pu.wav").empty());
    game.tick(); // 121st Landed tick: the rider raises himself
    EXPECT_EQ(game.mainState(), MainState::Result);
    EXPECT_EQ(game.soundEvents("pu.wav"),
              (std::vector<SoundEvent>{{landing + 121, "pu.wav", SoundAction::Play}}));
    EXPECT_EQ(rider->stretch, 1);
    EXPECT_EQ(rider->sourceTop, 442);
    EXPECT_EQ(rider->sourceBottom, 490);
    EXPECT_EQ(rider->y, 180);
    EXPECT_EQ(rider->right - rider->x, 122);
    EXPECT_EQ(rider->bottom - rider->y, 96);

    game.ticks(120);
    EXPECT_TRUE(game.host.results.empty());
    game.tick(); // 242 ticks after the landing began
    EXPECT_EQ(game.tickCount, landing + 242);
    ASSERT_EQ(game.host.results.size(), 1u);
    EXPECT_EQ(game.host.results[0].ms, g_rodeo.finalMs);
    char expected[32];
    std::snprintf(expected, sizeof expected, "%7.3f", g_rodeo.finalMs / 1000.0);
    EXPECT_EQ(game.host.results[0].text, expected);
    EXPECT_EQ(game.host.runStateRequests.back(), kRequestStop);
    EXPECT_EQ(game.host.runState, kRunStopped);
    EXPECT_EQ(g_rodeo.titleSprite->visible, 1);
    EXPECT_EQ(game.mainState(), MainState::Title);

    // Back on the title: nothing more is handed over; one tick later the digits show 0.
    game.ticks(300);
    EXPECT_EQ(game.host.results.size(), 1u);
    EXPECT_FALSE(g_rodeo.fallen);
    EXPECT_EQ(g_rodeo.elapsedMs, 0u);
}

TEST_F(RideFlowTest, FallToTheLeftLandsOnTheLeftFrames)
{
    startRide();
    tickUntilState(MainState::Ride);
    g_rodeo.tilt = -3;
    game.pressLeft();
    game.tick();
    ASSERT_EQ(game.mainState(), MainState::FallLeft);
    tickUntilState(MainState::Landed);
    EXPECT_EQ(g_rodeo.riderSprite->sourceTop, 624);
    EXPECT_EQ(g_rodeo.riderSprite->sourceBottom, 708);
    tickUntilState(MainState::Result);
    EXPECT_EQ(g_rodeo.riderSprite->sourceBottom, 666);
    EXPECT_EQ(g_rodeo.riderSprite->bottom - g_rodeo.riderSprite->y, 84);
}

TEST_F(RideFlowTest, StoppingInAnyStateReturnsToTheTitleWithoutAResult)
{
    const MainState stops[] = {MainState::Ready, MainState::Ride, MainState::FallRight,
                               MainState::Landed, MainState::Result};
    for (MainState at : stops) {
        SCOPED_TRACE(static_cast<int>(at));
        startRide();
        if (at != MainState::Ready)
            tickUntilState(MainState::Ride);
        if (at >= MainState::FallRight) {
            g_rodeo.tilt = 3;
            game.pressRight();
            game.tick();
            tickUntilState(at);
        }
        game.ticks(3);
        ASSERT_EQ(game.mainState(), at);
        const size_t soundsBefore = game.sounds.size();
        game.stopRun();
        game.tick();
        EXPECT_EQ(game.mainState(), MainState::Title);
        // The guard stops the music and nothing else ("ready.wav" plays to its end).
        ASSERT_EQ(game.sounds.size(), soundsBefore + 1);
        EXPECT_EQ(game.sounds.back(), (SoundEvent{game.tickCount, "bgm.wav", SoundAction::Stop}));
        game.ticks(400);
        EXPECT_TRUE(game.host.results.empty());
        EXPECT_EQ(game.mainState(), MainState::Title);
        EXPECT_FALSE(g_rodeo.rideStarted);
    }
}

TEST_F(RideFlowTest, HoldingRWhenTheRideStartsMakesTheBullFast)
{
    game.keys.press(platform::Key::R);
    startRide();
    game.keys.release(platform::Key::R);
    EXPECT_FLOAT_EQ(g_rodeo.speed, 1.0f);
    tickUntilState(MainState::Ride);
    // At this speed the idle frame changes in every tick and a buck begins in the second
    // idle tick.
    std::vector<int> frames;
    for (int i = 0; i < 4; ++i) {
        game.tick();
        frames.push_back(game.mainWork().animFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_NE(game.bullState(), BullState::BullIdle);
}

TEST_F(RideFlowTest, BellowIsHeardAtMostOncePerSecond)
{
    // Whenever the ride takes place: also when the 32-bit clock passes 2^31 or wraps at 2^32
    // during it, and after more than half the clock's range on the title after a ride.
    const struct {
        const char* name;
        uint32_t titleMs; // the clock when the ride is started
        bool rideBefore;
    } cases[] = {
        {"ordinary", 0, false},
        {"across 2^31", 0x80000000u - 2500, false},
        {"across 2^32", 0u - 2500, false},
        {"30 days on the title after a ride", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game.sounds.clear();
        if (c.rideBefore) {
            startRide();
            game.ticks(200);
            game.stopRun();
            game.ticks(5);
            game.clock.advance(30u * 24 * 3600 * 1000); // more than 2^31 ms
        }
        if (c.titleMs != 0)
            game.clock.set(c.titleMs);
        game.sounds.clear();
        // At speed 1 a buck begins every ten ticks, six times a second.
        game.keys.press(platform::Key::R);
        startRide();
        game.keys.release(platform::Key::R);
        tickUntilState(MainState::Ride);
        int bucks = 0;
        for (int i = 0; i < 200; ++i) {
            g_rodeo.tilt = 0; // keep the rider on
            const bool idle = game.bullState() == BullState::BullIdle;
            game.tick();
            if (idle && game.bullState() != BullState::BullIdle)
                ++bucks;
        }
        const auto bellows = game.soundEvents("cow1.wav");
        EXPECT_GE(bucks, 15);
        ASSERT_GE(bellows.size(), 3u);
        EXPECT_LT(bellows.size(), static_cast<size_t>(bucks));
        for (size_t i = 1; i < bellows.size(); ++i) {
            const int ms = (bellows[i].tick - bellows[i - 1].tick) * 16;
            EXPECT_GT(ms, 1000) << i;
            EXPECT_LE(ms, 1000 + 10 * 16) << i; // the first buck after the second is up
            EXPECT_EQ(bellows[i].action, SoundAction::Play);
        }
        game.stopRun();
        game.ticks(5);
    }
}

TEST_F(RideFlowTest, FirstBuckBellowsWhenGoAndTheBuckShareOneLateStep)
{
    // With R held the first buck begins two ticks after GO; a step 32 ms late runs the GO
    // tick and both of those at one clock reading.
    game.keys.press(platform::Key::R);
    startRide();
    game.keys.release(platform::Key::R);
    game.ticks(100);
    ASSERT_EQ(game.mainState(), MainState::Ready);
    game.sounds.clear();
    game.lateStep(32);
    ASSERT_EQ(game.mainState(), MainState::Ride);
    ASSERT_NE(game.bullState(), BullState::BullIdle);
    EXPECT_EQ(game.soundEvents("cow1.wav"),
              (std::vector<SoundEvent>{{game.tickCount, "cow1.wav", SoundAction::Play}}));
}

TEST_F(RideFlowTest, ResultKeepsItsWaitTimerAfterHandingOver)
{
    startRide();
    tickUntilState(MainState::Ride);
    g_rodeo.tilt = 3;
    game.pressRight();
    game.tick();
    tickUntilState(MainState::Result);
    EXPECT_EQ(game.mainWork().waitTimer, 0.0f); // Landed starts the count again
    tickUntilState(MainState::Title);
    EXPECT_EQ(game.mainWork().waitTimer, 121.0f);
}

TEST_F(RideFlowTest, OnlyTheStartLooksAtTheRKey)
{
    startRide();
    game.keys.press(platform::Key::R);
    game.ticks(5);
    EXPECT_LT(g_rodeo.speed, 0.2f);
}

TEST_F(RideFlowTest, PointerFollowsTheMouseAndShowsHeldButtons)
{
    platform::MessageRecord move;
    move.message = platform::WindowMessage::MouseMove;
    move.x = 123;
    move.y = 45;
    game.cursor.setPosition({100 + 123, 50 + 45}); // over the picture
    mgGameOnMessage(&move);
    game.tick();
    game.tick();
    SpriteNode* pointer = nullptr;
    for (SpriteNode* s = klSpriteHead(); s != nullptr; s = s->next)
        if (s->priority == 10001)
            pointer = s;
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->visible, 1);
    EXPECT_EQ(pointer->x, 123);
    EXPECT_EQ(pointer->y, 45);
    EXPECT_EQ(pointer->sourceLeft, 0);

    const platform::WindowMessage holds[] = {platform::WindowMessage::RightButtonDown,
                                             platform::WindowMessage::LeftButtonDown};
    const platform::WindowMessage releases[] = {platform::WindowMessage::RightButtonUp,
                                                platform::WindowMessage::LeftButtonUp};
    for (int i = 0; i < 2; ++i) {
        platform::MessageRecord m;
        m.message = holds[i];
        mgGameOnMessage(&m);
        game.tick();
        EXPECT_EQ(pointer->sourceLeft, 17);
        EXPECT_EQ(pointer->sourceRight, 33);
        m.message = releases[i];
        mgGameOnMessage(&m);
        game.tick();
        EXPECT_EQ(pointer->sourceLeft, 0);
        EXPECT_EQ(pointer->sourceRight, 16);
    }

    game.cursor.setPosition({100 + 401, 50}); // off the picture: the system pointer shows
    game.tick();
    EXPECT_EQ(pointer->visible, 0);
}

} // namespace
