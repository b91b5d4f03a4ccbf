// The ride clock: counts from the GO tick, stands still while paused and leaves every pause
// out (also two of the same length), and takes the final time one tick after the fall; the
// digits then show it through the landing and the result.
#include "game/ride_harness.h"
#include "game/rodeo_state.h"
#include "media/sprite.h"

#include <gtest/gtest.h>

namespace {

using gametest::RideHarness;

class RideClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.tick();
        game.startRun();
        ASSERT_TRUE(game.tickUntil([&] { return game.mainState() == MainState::Ride; }));
        goMs = game.lastTickMs;
    }
    // Throws the rider to the right in the next tick; returns that tick's clock value.
    uint32_t fallNow()
    {
        g_rodeo.tilt = 3;
        game.pressRight();
        game.tick();
        EXPECT_TRUE(g_rodeo.fallen);
        return game.lastTickMs;
    }
    std::string digits() const
    {
        std::string text;
        for (const SpriteNode* d : g_rodeo.bigDigits)
            text += static_cast<char>('0' + d->sourceLeft / 34);
        text += '.';
        for (const SpriteNode* d : g_rodeo.smallDigits)
            text += static_cast<char>('0' + d->sourceLeft / 27);
        return text;
    }

    RideHarness game;
    uint32_t goMs = 0;
};

struct PauseCase {
    const char* name;
    std::vector<uint32_t> pausesMs; // pauses taken 10 ticks apart during the ride
};

class RideClockPauses : public RideClockTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(RideClockPauses, FinalTimeIsTakenOneTickAfterTheFallWithPausesLeftOut)
{
    uint32_t paused = 0;
    game.ticks(10);
    for (uint32_t ms : GetParam().pausesMs) {
        const uint32_t shownBefore = g_rodeo.elapsedMs;
        game.pause(ms);
        paused += ms;
        // The time stood still while paused; the resume's pass counts the 16 ms from the
        // last tick to the pause.
        EXPECT_EQ(g_rodeo.elapsedMs, shownBefore + RideHarness::kTickMs);
        game.ticks(10);
    }
    const uint32_t fallMs = fallNow();
    // In the fall tick the clock ran before the fall was seen: no final time yet.
    EXPECT_EQ(g_rodeo.finalMs, 0u);
    EXPECT_EQ(g_rodeo.elapsedMs, fallMs - goMs - paused);
    game.tick();
    const uint32_t expected = fallMs + RideHarness::kTickMs - goMs - paused;
    EXPECT_EQ(g_rodeo.finalMs, expected);
    EXPECT_EQ(g_rodeo.elapsedMs, expected);

    // The digits show what the clock said one tick before (the background, which draws
    // them, runs before the clock): the final time from the second tick after the fall
    // until the title is back, and 000.000 from the third title tick on.
    char text[16];
    std::snprintf(text, sizeof text, "%07.3f", expected / 1000.0);
    game.tick();
    EXPECT_EQ(digits(), text);
    ASSERT_TRUE(game.tickUntil([&] { return !game.host.results.empty(); }));
    EXPECT_EQ(digits(), text);
    EXPECT_EQ(game.host.results[0].ms, expected);
    game.ticks(2);
    EXPECT_EQ(game.mainState(), MainState::Title);
    EXPECT_EQ(digits(), text);
    game.tick();
    EXPECT_EQ(digits(), "000.000");
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, RideClockPauses,
    ::testing::Values(PauseCase{"none", {}}, PauseCase{"fiveSeconds", {5000}},
                      PauseCase{"twoOfTheSameLength", {3000, 3000}},
                      PauseCase{"threeDifferent", {1000, 16, 2500}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RideClockTest, ResultTextIsSevenCharactersWithThreeDecimals)
{
    // A fall in the first Ride tick after GO is the shortest ride: 32 ms.
    const uint32_t fallMs = fallNow();
    game.tick();
    EXPECT_EQ(g_rodeo.finalMs, fallMs + 16 - goMs);
    ASSERT_TRUE(game.tickUntil([&] { return !game.host.results.empty(); }));
    char expected[16];
    std::snprintf(expected, sizeof expected, "%7.3f", g_rodeo.finalMs * 0.001);
    EXPECT_EQ(game.host.results[0].text, expected);
    EXPECT_EQ(game.host.results[0].text.size(), 7u);
    EXPECT_EQ(game.host.results[0].text.substr(0, 2), "  ");
}

TEST_F(RideClockTest, ElapsedTimeRunsWithTheClockDuringTheRide)
{
    for (int n = 1; n <= 20; ++n) {
        game.tick();
        EXPECT_EQ(g_rodeo.elapsedMs, game.lastTickMs - goMs);
    }
    EXPECT_EQ(digits(), "000.304"); // one tick behind the clock: 19 ticks after GO
}

} // namespace
