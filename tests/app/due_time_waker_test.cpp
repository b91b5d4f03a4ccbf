// The loop's timer: a wake-up comes at its due reading of the ms clock and not before; on a
// period it goes on coming on that grid, so that asking for the next grid point wakes then,
// also after a loop that fell behind; a request off the grid, or one already past, is kept
// as asked.
#include "platform/qt/due_time_waker.h"

#include "platform/clock.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Waits for events until the ms clock reads `until` or later; the reading when the wait that
// passed it returned. A bound of a few seconds ends a wait that never comes.
uint32_t waitPast(uint32_t until)
{
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const uint32_t giveUp = platform::nowMs() + 5000;
    for (;;) {
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        const uint32_t now = platform::nowMs();
        if (int32_t(now - until) >= 0 || int32_t(now - giveUp) >= 0)
            return now;
    }
}

// How long one wait for events lasts, in ms.
uint32_t oneWait()
{
    const uint32_t start = platform::nowMs();
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
    return platform::nowMs() - start;
}

struct Case {
    const char* name;
    uint32_t periodMs;     // the grid the first request gives, 0 for none
    uint32_t behindMs;     // how long the loop is busy after the first wake-up
    int32_t nextAfterMs;   // the second request, from the first due reading
};

class DueTimeWakerTest : public ::testing::TestWithParam<Case> {};

TEST_P(DueTimeWakerTest, WakesAtEveryDueReadingAndNotBefore)
{
    const Case& c = GetParam();
    platform::DueTimeWaker waker;
    const uint32_t first = platform::nowMs() + 30;
    waker.wakeAt(first, c.periodMs);
    EXPECT_GE(int32_t(waitPast(first) - first), 0);
    if (c.behindMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(c.behindMs));

    const uint32_t next = first + uint32_t(c.nextAfterMs);
    const bool past = int32_t(next - platform::nowMs()) <= 0;
    waker.wakeAt(next, c.periodMs);
    if (past) {
        // Due already: the wait returns at once rather than at some later grid point.
        EXPECT_LT(oneWait(), 10u);
    } else {
        const uint32_t woke = waitPast(next);
        EXPECT_GE(int32_t(woke - next), 0);
        EXPECT_LT(int32_t(woke - next), 1000);
    }

    // Nothing more is asked: no wake-up comes until one is.
    waker.cancel();
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.start(60);
    const uint32_t start = platform::nowMs();
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_GE(platform::nowMs() - start, 55u);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DueTimeWakerTest,
    ::testing::Values(Case{"oneShot", 0, 0, 20}, Case{"nextGridPoint", 16, 0, 16},
                      Case{"gridPointAfterFallingBehind", 16, 40, 48},
                      Case{"offTheGrid", 16, 0, 21}, Case{"gridPointAlreadyPast", 16, 40, 32},
                      Case{"oneShotAlreadyPast", 0, 40, 16}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
