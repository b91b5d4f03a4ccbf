// The shared services: the table sine, the random range, the fatal path, the lost display.
#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "media/draw_init.h"
#include "platform/clock.h"
#include "platform/debug_output.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

namespace {

TEST(SineTest, LooksUpTheTableWithWrapAround)
{
    mgSinInit();
    struct Case {
        float angle;
        int index;
    };
    const Case cases[] = {
        {0.0f, 0}, {1.5708f, 157}, {6.28f, 0}, {-0.01f, 627}, {3.0f, 300},
        {12.6f, 4}, {-6.28f, 0}, {0.999f, 99},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mgSin(c.angle), static_cast<float>(std::sin(c.index * 0.01))) << c.angle;
    }
}

TEST(RandomTest, StaysInItsRangeAndReachesBothEnds)
{
    EXPECT_EQ(mgRandom(5, 5), 5);
    bool seen[2] = {false, false};
    for (int i = 0; i < 200; ++i) {
        const int r = mgRandom(0, 1);
        ASSERT_TRUE(r == 0 || r == 1);
        seen[r] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    for (int i = 0; i < 1000; ++i) {
        const int r = mgRandom(-3, 7);
        ASSERT_GE(r, -3);
        ASSERT_LE(r, 7);
    }
}

TEST(RandomTest, EveryThreadStartsTheSameSequence)
{
    auto draw = [] {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(mgRandom(0, 32767));
        return v;
    };
    std::vector<int> a;
    std::vector<int> b;
    std::thread([&] { a = draw(); }).join();
    std::thread([&] { b = draw(); }).join();
    EXPECT_EQ(a, b);
    EXPECT_NE(a[0], a[1]);
}

int g_flips = 0;

TEST(ErrorReportTest, ShowsModuleAndMessageThenEndsTheProgram)
{
    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    g_flips = 0;
    g_mg.flipToGdi = [] { ++g_flips; };
    EXPECT_EQ(mgErrorReport("klDrawInit", "can't use DirectDraw"), 0);
    g_mg.flipToGdi = nullptr;
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "klDrawInit : can't use DirectDraw");
    EXPECT_EQ(boxes.boxes[0].caption, "Error");
    EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Exclamation);
    EXPECT_TRUE(boxes.boxes[0].systemModal);
    EXPECT_EQ(g_flips, 1);
    EXPECT_EQ(host.destroyedMainWindow, 1);
    EXPECT_EQ(host.hidden, 0);
}

TEST(ErrorReportTest, ForceQuitWithMessageHidesFirst)
{
    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    mgForceQuit("bye");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].caption, "強制終了");
    EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Hand);
    EXPECT_EQ(host.hidden, 1);
    EXPECT_EQ(host.destroyedMainWindow, 1);
}

TEST(ErrorReportTest, OverlongTextIsCutNotOverrun)
{
    test::FakeHost host;
    test::MessageBoxRecorder boxes;
    const std::string longMessage(1000, 'x');
    mgErrorReport("module", longMessage.c_str());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.size(), 255u);
}

TEST(DebugPrintTest, FormatsAndReturnsTheLength)
{
    test::DebugRecorder debug;
    EXPECT_EQ(mgDebugPrint("Stop%d\n", 1), 6);
    ASSERT_EQ(debug.lines.size(), 1u);
    EXPECT_EQ(debug.lines[0], "Stop1\n");
}

TEST(DebugPrintTest, OnlyASetNonZeroSwitchTurnsTheOutputOn)
{
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false},
                          {"1", true},      {"yes", true}, {"00", true}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::debugSwitchValueOn(c.value), c.on) << (c.value ? c.value : "unset");
}

TEST(DisplayLostTest, KeepsTheTimeOfTheFirstLoss)
{
    platform::ScopedTestClock clock(5000);
    g_mg.displayLost = 0;
    mgDisplayLost();
    clock.advance(1000);
    mgDisplayLost();
    EXPECT_EQ(g_mg.displayLost, 1);
    EXPECT_EQ(g_mg.displayLostTime, 5000u);
    g_mg.displayLost = 0;
}

} // namespace
