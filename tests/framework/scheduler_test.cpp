// The scheduler runs tasks once per pass in priority order, with tasks created and ended
// during a pass handled as the list's walk expects.
#include "framework/mg_context.h"
#include "framework/mg_task.h"
#include "support/fake_host.h"
#include "support/recorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_log;

struct NamedWork {
    char name[8];
};

void logName()
{
    g_log.emplace_back(static_cast<NamedWork*>(g_mg.currentWork)->name);
}
const MgStateFn kLogTable[] = {logName, mgTaskEnd};

void* createNamed(const char* name, int16_t priority, const MgStateFn* table = kLogTable)
{
    auto* work = static_cast<NamedWork*>(mgTaskCreate(table, priority, kTaskRuns, sizeof(NamedWork)));
    std::snprintf(work->name, sizeof work->name, "%s", name);
    return work;
}

// Creates a task of equal priority, then one of lower priority, during the pass.
void spawnDuringPass()
{
    logName();
    if (g_log.size() == 1) {
        createNamed("same", 300);
        createNamed("lower", 200);
    }
    *g_mg.currentState = 1; // does nothing from now on
}
const MgStateFn kSpawnTable[] = {spawnDuringPass, mgTaskNop, mgTaskEnd};

void endSelf()
{
    logName();
    mgTaskEnd();
}
const MgStateFn kEndSelfTable[] = {endSelf, mgTaskEnd};

void advanceToEnd()
{
    logName();
    *g_mg.currentState = 1; // the table's last entry: the task ends on its next run
}
const MgStateFn kAdvanceTable[] = {advanceToEnd, mgTaskEnd};

int g_setUps = 0;
void countSetUp() { ++g_setUps; }

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_setUps = 0;
        mgTaskInit();
    }
    void TearDown() override { mgSetGameSetUp(nullptr); }

    test::FakeHost host;
};

TEST_F(SchedulerTest, RunsByPriorityThenCreationOrder)
{
    createNamed("b257", 257);
    createNamed("a256", 256);
    createNamed("c256", 256);
    createNamed("d16", 16);
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"d16", "a256", "c256", "b257"}));
    EXPECT_EQ(g_mg.count, 4);
}

TEST_F(SchedulerTest, TaskCreatedDuringPassRunsInThisPassOnlyWhenNotEarlier)
{
    createNamed("spawn", 300, kSpawnTable);
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"spawn", "same"}));
    g_log.clear();
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"lower", "same"}));
}

TEST_F(SchedulerTest, TaskEndingItselfDoesNotStopThePass)
{
    createNamed("first", 100, kEndSelfTable);
    createNamed("second", 100);
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(g_mg.count, 1);
    g_log.clear();
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"second"}));
}

TEST_F(SchedulerTest, StateWrittenTakesEffectOnTheNextRun)
{
    createNamed("task", 100, kAdvanceTable);
    mgTaskRunAll();
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_mg.count, 1);
    mgTaskRunAll(); // runs mgTaskEnd
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_mg.count, 0);
    EXPECT_EQ(g_mg.head.next, &g_mg.tail);
    EXPECT_EQ(g_mg.tail.prev, &g_mg.head);
}

TEST_F(SchedulerTest, TaskWithRunFlagClearStaysAndNeverRuns)
{
    auto* work = static_cast<NamedWork*>(mgTaskCreate(kLogTable, 100, 0, sizeof(NamedWork)));
    std::snprintf(work->name, sizeof work->name, "off");
    createNamed("on", 100);
    mgTaskRunAll();
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"on", "on"}));
    EXPECT_EQ(g_mg.count, 2);
}

TEST_F(SchedulerTest, PausedHostRunsNothingNotEvenTheHead)
{
    g_mg.head.table = g_mgSystemTable;
    mgSetGameSetUp(countSetUp);
    createNamed("task", 100);
    host.runState = kRunPaused;
    mgTaskRunAll();
    EXPECT_TRUE(g_log.empty());
    EXPECT_EQ(g_setUps, 0);
    host.runState = kRunRunning;
    mgTaskRunAll();
    EXPECT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_setUps, 1);
}

TEST_F(SchedulerTest, HeadRunsTheSetUpExactlyOnce)
{
    g_mg.head.table = g_mgSystemTable;
    mgSetGameSetUp(countSetUp);
    for (int i = 0; i < 5; ++i)
        mgTaskRunAll();
    EXPECT_EQ(g_setUps, 1);
    EXPECT_EQ(g_mg.head.state, 1);
}

TEST_F(SchedulerTest, SetUpTasksRunInTheFirstPass)
{
    g_mg.head.table = g_mgSystemTable;
    mgSetGameSetUp([] { createNamed("game", 256); });
    mgTaskRunAll();
    EXPECT_EQ(g_log, (std::vector<std::string>{"game"}));
}

TEST_F(SchedulerTest, PriorityOutsideTheRangeIsAFatalReport)
{
    const int16_t priorities[] = {0, 15, 32767, -1};
    for (int16_t priority : priorities) {
        SCOPED_TRACE(testing::Message() << "priority " << priority);
        test::MessageBoxRecorder boxes;
        const int destroyedBefore = host.destroyedMainWindow;
        EXPECT_EQ(mgTaskCreate(kLogTable, priority, kTaskRuns, 4), nullptr) << priority;
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "mgTaskCreate : priority out of range");
        EXPECT_EQ(host.destroyedMainWindow, destroyedBefore + 1);
        EXPECT_EQ(g_mg.count, 0);
    }
    EXPECT_NE(createNamed("low", 16), nullptr);
    EXPECT_NE(createNamed("high", 32766), nullptr);
}

TEST_F(SchedulerTest, SentinelsAreNeverFreed)
{
    EXPECT_EQ(mgTaskFree(&g_mg.head), 0);
    EXPECT_EQ(mgTaskFree(&g_mg.tail), 0);
    MgTask noTable;
    EXPECT_EQ(mgTaskFree(&noTable), 0);
}

} // namespace
