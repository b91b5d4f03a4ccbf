// The frame step turns the millisecond clock into 16 ms ticks: late steps catch up with
// silent ticks, only the last tick is drawn, a frame that cannot differ from the last is not
// presented, presses live for exactly one tick, the system pointer hides over the picture
// while the clock runs, and a lost display is rebuilt.
#include "frame_step/frame_step.h"
#include "framework/mg_context.h"
#include "framework/mg_task.h"
#include "framework/tick_log.h"
#include "media/palette.h"
#include "media/sprite.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/system_palette.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

namespace {

int g_ticks = 0;
int g_leftSeen = 0;
SpriteNode* g_moving = nullptr; // moved by every tick while g_move is set: each frame differs
bool g_move = true;

void probe()
{
    ++g_ticks;
    if (g_mg.leftPressed)
        ++g_leftSeen;
    if (g_move)
        ++g_moving->x;
}
const MgStateFn kProbeTable[] = {probe, mgTaskEnd};

class FrameStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mg = MgContext{};
        platform::setCursorControl(&cursor);
        cursor.setPosition({0, 0}); // outside the picture at (100, 50)
        ASSERT_EQ(mgGameInit(), 0);
        mgTaskCreate(kProbeTable, 100, kTaskRuns, 4);
        g_moving = klSpriteAdd(10);
        g_moving->visible = 1;
        g_moving->sourceRight = 8; // a place in the picture, so that moving it can change it
        g_moving->sourceBottom = 8;
        g_move = true;
        g_ticks = 0;
        g_leftSeen = 0;
        presentsBefore = host.window.presents;
    }
    void TearDown() override
    {
        mgGameShutdown();
        platform::setCursorControl(nullptr);
    }

    int drawnFrames() const { return host.window.presents - presentsBefore; }

    platform::ScopedTestClock clock{10000};
    test::FakeHost host;
    platform::FakeCursor cursor;
    int presentsBefore = 0;
};

TEST_F(FrameStepTest, StepAtTheDueTimeRunsOneDrawnTick)
{
    mgGameStep(1); // the first tick is due at Init
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(drawnFrames(), 1);
    clock.advance(15); // 1 ms before the next tick
    mgGameStep(1);
    EXPECT_EQ(g_ticks, 1);
    EXPECT_EQ(drawnFrames(), 1);
    clock.advance(1);
    mgGameStep(1);
    EXPECT_EQ(g_ticks, 2);
    EXPECT_EQ(drawnFrames(), 2);
}

TEST_F(FrameStepTest, LateStepRunsSilentTicksAndDrawsOnce)
{
    struct Case {
        uint32_t lateMs;
        int ticks;
    };
    const Case cases[] = {{0, 1}, {15, 1}, {16, 2}, {50, 4}, {160, 11}};
    for (const Case& c : cases) {
        g_mg.nextFrameTime = platform::nowMs();
        clock.advance(c.lateMs);
        g_ticks = 0;
        presentsBefore = host.window.presents;
        mgGameStep(1);
        EXPECT_EQ(g_ticks, c.ticks) << c.lateMs;
        EXPECT_EQ(drawnFrames(), 1) << c.lateMs;
        const uint32_t ahead = g_mg.nextFrameTime - platform::nowMs();
        EXPECT_GT(ahead, 0u) << c.lateMs;
        EXPECT_LE(ahead, 16u) << c.lateMs;
    }
}

TEST_F(FrameStepTest, UnchangedFrameIsNotPresentedAndAChangedOneIs)
{
    mgGameStep(1);
    ASSERT_EQ(drawnFrames(), 1);
    g_move = false; // from now on every tick leaves the sprite list as it is
    for (int i = 0; i < 5; ++i) {
        clock.advance(16);
        mgGameStep(1);
    }
    EXPECT_EQ(g_ticks, 6);
    EXPECT_EQ(drawnFrames(), 1);

    g_moving->y = 7; // a change made between ticks shows in the next one
    clock.advance(16);
    mgGameStep(1);
    EXPECT_EQ(drawnFrames(), 2);
    clock.advance(16);
    mgGameStep(1);
    EXPECT_EQ(drawnFrames(), 2);

    // A window-system paint presents the unchanged picture all the same.
    platform::MessageRecord paint{&host.window, platform::WindowMessage::Paint};
    mgGameOnMessage(&paint);
    EXPECT_EQ(drawnFrames(), 3);
}

TEST_F(FrameStepTest, PressSeenInASilentTickIsNotSeenAgain)
{
    mgGameStep(1); // tick due at Init
    platform::MessageRecord press{&host.window, platform::WindowMessage::LeftButtonDown, 10, 10};
    mgGameOnMessage(&press);
    clock.advance(50);
    g_ticks = 0;
    mgGameStep(1);
    EXPECT_EQ(g_ticks, 3);
    EXPECT_EQ(g_leftSeen, 1);
    EXPECT_EQ(g_mg.leftDown, 1);
    EXPECT_EQ(g_mg.leftPressed, 0);
}

// The tick log's input latency ends at the first present after a tick that saw a press, even
// when the press's own tick drew nothing; a present without a press since records nothing.
TEST_F(FrameStepTest, TickLogRecordsTheFirstPresentAfterAPress)
{
    mgTickLogEnable(16);
    mgGameStep(1);
    EXPECT_TRUE(mgTickLogPressPresents().empty());

    g_move = false;
    platform::MessageRecord press{&host.window, platform::WindowMessage::RightButtonDown, 10, 10};
    mgGameOnMessage(&press);
    clock.advance(16);
    mgGameStep(1); // the press's tick leaves the picture as it was: nothing presented
    EXPECT_TRUE(mgTickLogPressPresents().empty());
    g_move = true;
    clock.advance(16);
    mgGameStep(1);
    EXPECT_EQ(mgTickLogPressPresents().size(), 1u);
    clock.advance(16);
    mgGameStep(1);
    EXPECT_EQ(mgTickLogPressPresents().size(), 1u);
    mgTickLogEnable(0);
}

TEST_F(FrameStepTest, StepWithoutAdvanceRunsNothingAndDropsTheBacklog)
{
    clock.advance(100);
    mgGameStep(0);
    EXPECT_EQ(g_ticks, 0);
    EXPECT_EQ(drawnFrames(), 0);
    clock.advance(10);
    mgGameStep(1);
    EXPECT_EQ(g_ticks, 1);
}

TEST_F(FrameStepTest, PointerHidesOverThePicturesPixelsOnly)
{
    struct Case {
        platform::Point at;
        bool visible;
    };
    // The picture's client area starts at (100, 50): pixels 100..499 by 50..349.
    const Case cases[] = {
        {{150, 100}, false}, {{499, 349}, false}, {{500, 100}, true}, {{150, 350}, true},
        {{500, 350}, true},  {{100, 50}, false},  {{99, 50}, true},   {{100, 49}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.at.x << "," << c.at.y);
        cursor.setPosition(c.at);
        mgGameStep(1);
        EXPECT_EQ(cursor.visible(), c.visible) << c.at.x << "," << c.at.y;
        EXPECT_EQ(g_mg.cursorShown, c.visible ? 1 : 0);
    }
}

TEST_F(FrameStepTest, FrozenClockKeepsThePointerShown)
{
    cursor.setPosition({150, 100});
    mgGameStep(1);
    ASSERT_FALSE(cursor.visible());
    mgGameStop(1);
    EXPECT_TRUE(cursor.visible());
    mgGameStep(1);
    EXPECT_TRUE(cursor.visible());
    mgGameStop(0);
    mgGameStep(1);
    EXPECT_FALSE(cursor.visible());
}

TEST_F(FrameStepTest, FreezeRecordsItsLengthAndRepeatingItDoesNothing)
{
    test::DebugRecorder debug;
    mgGameStop(1);
    const int presents = host.window.presents;
    mgGameStop(1);
    EXPECT_EQ(host.window.presents, presents);
    EXPECT_EQ(debug.lines, std::vector<std::string>{"Stop1\n"});
    clock.advance(5000);
    mgGameStop(0);
    EXPECT_EQ(g_mg.stopTicks, 5000u);
    EXPECT_EQ(g_mg.stopped, 0);
    EXPECT_EQ(debug.lines.back(), "Stop0\n");
}

TEST_F(FrameStepTest, NothingHappensAfterShutdown)
{
    mgGameShutdown();
    clock.advance(100);
    cursor.setPosition({150, 100});
    mgGameStep(1);
    mgGameStop(1);
    EXPECT_EQ(g_ticks, 0);
    EXPECT_EQ(g_mg.stopped, 0);
}

TEST_F(FrameStepTest, LostDisplayIsRebuiltOneAndAHalfSecondsAfterTheFirstLoss)
{
    // Also when the 32-bit clock passes 2^31 or wraps at 2^32 during the wait.
    const struct {
        const char* name;
        uint32_t startMs;
        int depth;
    } cases[] = {
        {"ordinary", 10000, 16},
        {"across 2^31", 0x80000000u - 700, 24},
        {"across 2^32", 0u - 700, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::DebugRecorder debug;
        clock.set(c.startMs);
        mgGameResetClock();
        mgGameStep(1);
        platform::MessageRecord change{&host.window, platform::WindowMessage::DisplayChange};
        mgGameOnMessage(&change);
        clock.advance(100);
        mgGameStep(1);
        EXPECT_EQ(g_mg.displayLost, 1) << "rebuilt too early";
        clock.advance(900);
        mgGameOnMessage(&change); // a second loss does not move the rebuild
        clock.advance(500);
        mgGameStep(1);
        EXPECT_EQ(g_mg.displayLost, 1);
        clock.advance(1);
        host.window.depth = c.depth;
        mgGameStep(1);
        EXPECT_EQ(g_mg.displayLost, 0);
        EXPECT_EQ(g_mg.displayBits, c.depth);
        const std::string line = "dc " + std::to_string(c.depth) + "bit\n";
        EXPECT_NE(std::find(debug.lines.begin(), debug.lines.end(), line), debug.lines.end());
    }
}

TEST_F(FrameStepTest, PaletteMessagesRealiseTheGamesPaletteOnAnEightBitScreenOnly)
{
    MgColorTableEntry table[256] = {};
    klDrawMakePalette(table);
    const int self = 0, another = 0;
    struct Case {
        const char* name;
        uint8_t depth;
        platform::WindowMessage message;
        const void* changedBy;
        bool realised;
    };
    const Case cases[] = {
        {"focus coming", 8, platform::WindowMessage::QueryNewPalette, nullptr, true},
        {"changed by another", 8, platform::WindowMessage::PaletteChanged, &another, true},
        {"changed by the screen", 8, platform::WindowMessage::PaletteChanged, nullptr, true},
        {"changed by itself", 8, platform::WindowMessage::PaletteChanged, &self, false},
        {"focus coming at 16 bits", 16, platform::WindowMessage::QueryNewPalette, nullptr, false},
        {"changed at 32 bits", 32, platform::WindowMessage::PaletteChanged, &another, false},
    };
    for (const Case& c : cases) {
        g_mg.displayBits = c.depth;
        const uint32_t before = platform::systemPalette().generation();
        platform::MessageRecord message;
        message.window = &self;
        message.message = c.message;
        message.changedBy = c.changedBy;
        mgGameOnMessage(&message);
        EXPECT_EQ(platform::systemPalette().generation() != before, c.realised) << c.name;
    }
}

TEST_F(FrameStepTest, MoveDropsTheBacklog)
{
    clock.advance(100);
    platform::MessageRecord move{&host.window, platform::WindowMessage::Move};
    mgGameOnMessage(&move);
    mgGameStep(1);
    EXPECT_EQ(g_ticks, 1);
}

} // namespace
