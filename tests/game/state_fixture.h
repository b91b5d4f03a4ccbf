// state_fixture.h -- runs one task's state functions directly, as the scheduler would:
// a fresh context and game state, the sprite list, the sine table, and the running task's
// work area and state word pointed to by the context.
#pragma once

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "framework/mg_task.h"
#include "game/rodeo_state.h"
#include "media/sprite.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace gametest {

class StateFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        g_rodeo = RodeoState{};
        mgTaskInit();
        mgSinInit();
        klSpriteInit();
    }
    void TearDown() override { klSpriteRelease(); }

    // Runs `state` once as the task whose work area is `work`; returns the state word after.
    template <class Work, class State>
    State run(void (*state)(), Work& work, State current)
    {
        int16_t word = static_cast<int16_t>(current);
        g_mg.currentWork = &work;
        g_mg.currentState = &word;
        state();
        return static_cast<State>(word);
    }

    // Gives the game the sprites that the placement functions write.
    void givePermanentSprites()
    {
        g_rodeo.riderSprite = &rider;
        for (int i = 0; i < kRopeDotCount; ++i)
            g_rodeo.ropeDots[i] = &rope[i];
        for (int i = 0; i < kDigitCount; ++i) {
            g_rodeo.bigDigits[i] = &big[i];
            g_rodeo.smallDigits[i] = &small[i];
        }
    }

    platform::ScopedTestClock clock{50000};
    SpriteNode rider;
    SpriteNode rope[kRopeDotCount];
    SpriteNode big[kDigitCount];
    SpriteNode small[kDigitCount];
};

} // namespace gametest
