// The set-up: the permanent sprites with their sheets, rectangles, positions and drawing
// order; the tasks in their run order; and what a missing asset does.
#include "framework/mg_context.h"
#include "game/background_task.h"
#include "game/cursor_task.h"
#include "game/ride_harness.h"
#include "game/rodeo_state.h"
#include "game/timer_task.h"
#include "media/sprite.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using gametest::RideHarness;

platform::Rect SourceOf(const SpriteNode* s)
{
    return {s->sourceLeft, s->sourceTop, s->sourceRight, s->sourceBottom};
}

TEST(SetUp, TasksRunInTheDesignedOrder)
{
    RideHarness game;
    game.tick();
    std::vector<MgStateFn> firstStates;
    std::vector<int> priorities;
    for (MgTask* t = g_mg.head.next; t != &g_mg.tail; t = t->next) {
        firstStates.push_back(t->table[0]);
        priorities.push_back(t->priority);
        EXPECT_EQ(t->flags, kTaskRuns);
    }
    EXPECT_EQ(firstStates, (std::vector<MgStateFn>{BullIdle, BackgroundTask, TimerTask,
                                                   CursorTask, Title}));
    EXPECT_EQ(priorities, (std::vector<int>{256, 256, 256, 256, 257}));
}

TEST(SetUp, SpritesAreDrawnInTheDesignedOrder)
{
    RideHarness game;
    game.tick();
    std::vector<uint32_t> priorities;
    for (SpriteNode* s = klSpriteHead()->next; s != nullptr; s = s->next)
        priorities.push_back(s->priority);
    std::vector<uint32_t> expected;
    auto add = [&](uint32_t priority, int n) { expected.insert(expected.end(), n, priority); };
    add(1, 3);     // background panels
    add(11, 1);    // bull
    add(12, 1);    // snort
    add(30, 30);   // rope
    add(31, 1);    // rider
    add(6001, 1);  // READY/GO!
    add(8001, 9);  // location caption, digits, point, seconds label
    add(9001, 1);  // title picture
    add(10001, 1); // pointer
    EXPECT_EQ(priorities, expected);
}

struct SpriteCase {
    const char* name;
    SpriteNode* RodeoState::*sprite;
    int RodeoState::*sheet;
    uint32_t priority;
    platform::Rect source;
    int x, y;
    int visible;
};

TEST(SetUp, PermanentSpritesStartAsDesigned)
{
    RideHarness game;
    game.tick();
    const SpriteCase cases[] = {
        {"title", &RodeoState::titleSprite, &RodeoState::partsSheet, 9001, {0, 0, 400, 300},
         0, 0, 1},
        {"location", &RodeoState::locationSprite, &RodeoState::partsSheet, 8001,
         {152, 483, 268, 499}, 276, 279, 1},
        {"caption", &RodeoState::captionSprite, &RodeoState::partsSheet, 6001,
         {0, 369, 364, 425}, 0, 0, 0},
        {"point", &RodeoState::pointSprite, &RodeoState::partsSheet, 8001,
         {270, 339, 278, 368}, 178, 8, 1},
        {"seconds", &RodeoState::secondsSprite, &RodeoState::partsSheet, 8001,
         {278, 339, 334, 368}, 267, 8, 1},
    };
    for (const SpriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SpriteNode* s = g_rodeo.*c.sprite;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->object, g_rodeo.*c.sheet);
        EXPECT_EQ(s->priority, c.priority);
        EXPECT_EQ(SourceOf(s), c.source);
        EXPECT_EQ(s->x, c.x);
        EXPECT_EQ(s->y, c.y);
        EXPECT_EQ(s->visible, c.visible);
        EXPECT_EQ(s->stretch, 0);
    }
    // The rider starts where the set-up puts it; the first Ready tick poses it.
    EXPECT_EQ(g_rodeo.riderSprite->object, g_rodeo.riderSheet);
    EXPECT_EQ(g_rodeo.riderSprite->x, 175);
    EXPECT_EQ(g_rodeo.riderSprite->y, 80);
    for (const SpriteNode* dot : g_rodeo.ropeDots) {
        EXPECT_EQ(dot->object, g_rodeo.bullSheet);
        const platform::Rect dotSource = {94, 1302, 97, 1305};
        EXPECT_EQ(SourceOf(dot), dotSource);
        EXPECT_EQ(dot->visible, 0);
    }
    for (int i = 0; i < kDigitCount; ++i) {
        EXPECT_EQ(g_rodeo.bigDigits[i]->x, 76 + 34 * i);
        EXPECT_EQ(g_rodeo.bigDigits[i]->y, 1);
        EXPECT_EQ(g_rodeo.smallDigits[i]->x, 186 + 27 * i);
        EXPECT_EQ(g_rodeo.smallDigits[i]->y, 8);
        EXPECT_EQ(g_rodeo.smallDigits[i]->sourceTop, 339);
        EXPECT_EQ(g_rodeo.bigDigits[i]->sourceTop, 301);
    }
    // Four different sheets.
    const std::map<int, int> sheets = {{g_rodeo.bgSheet, 0}, {g_rodeo.riderSheet, 0},
                                       {g_rodeo.bullSheet, 0}, {g_rodeo.partsSheet, 0}};
    EXPECT_EQ(sheets.size(), 4u);
    EXPECT_EQ(sheets.count(0), 0u);
}

TEST(SetUp, MissingSheetEndsTheProgramAndCreatesNothing)
{
    test::MessageBoxRecorder boxes;
    RideHarness game;
    game.host.assets.erase("cow.bmp");
    game.tick();
    EXPECT_EQ(g_mg.count, 0);
    EXPECT_EQ(klSpriteHead()->next, nullptr);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_GE(game.host.destroyedMainWindow, 1);
    // A run started anyway never leaves the empty picture.
    game.startRun();
    game.ticks(5);
    EXPECT_EQ(g_mg.count, 0);
}

TEST(SetUp, MissingSoundsLeaveASilentGame)
{
    RideHarness game;
    for (const char* name : {"bgm.wav", "pu.wav", "ready.wav", "go.wav", "cow1.wav"})
        game.host.assets.erase(name);
    game.tick();
    EXPECT_EQ(g_mg.count, 5);
    game.startRun();
    game.ticks(150);
    EXPECT_EQ(game.mainState(), MainState::Ride);
    EXPECT_TRUE(game.sounds.empty());
}

} // namespace
