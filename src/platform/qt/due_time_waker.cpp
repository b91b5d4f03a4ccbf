#include "platform/qt/due_time_waker.h"

#include "platform/clock.h"

#include <QEvent>
#include <QSocketNotifier>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>
#endif

namespace platform {

// The timer descriptor's notifier hands its activation straight to the waker: the toolkit's
// own answer emits two signals through a guarded pointer, and on the title that delivery was
// the largest part of a tick's work in the toolkit. A direct call, not a callable object: each
// tick runs this after a 16 ms sleep, when every extra piece of code is a cache miss.
class TimerNotifier : public QSocketNotifier {
public:
    TimerNotifier(int fd, DueTimeWaker* waker)
        : QSocketNotifier(fd, QSocketNotifier::Read, waker), m_waker(waker)
    {
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::SockAct)
            return QSocketNotifier::event(event);
        m_waker->fired();
        return true;
    }

private:
    DueTimeWaker* m_waker;
};

DueTimeWaker::DueTimeWaker(QObject* parent) : QObject(parent)
{
    m_fallback.setTimerType(Qt::PreciseTimer);
    m_fallback.setSingleShot(true);
    connect(&m_fallback, &QTimer::timeout, this, &DueTimeWaker::fired);
#if defined(__linux__)
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        // Always enabled: a disarmed descriptor never reads ready, and switching the notifier
        // would register it with the event dispatcher anew (an allocation) every tick.
        m_notifier = new TimerNotifier(m_fd, this);
    }
#endif
}

DueTimeWaker::~DueTimeWaker()
{
#if defined(__linux__)
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

void DueTimeWaker::wakeAt(uint32_t dueMs, uint32_t periodMs)
{
    if (m_armed && dueMs == m_dueMs && (periodMs == m_periodMs || m_fd < 0))
        return; // already set for that moment: no system call per loop round
    m_armed = true;
    m_dueMs = dueMs;
    m_periodMs = periodMs;
    // Signed, so that a due time just passed (or one across the clock's wrap) is "now".
    const int32_t aheadMs = static_cast<int32_t>(dueMs - nowMs());
#if defined(__linux__)
    if (m_fd >= 0) {
        // The ms clock is the steady clock, which is CLOCK_MONOTONIC here: the due reading
        // begins at a whole millisecond of it, and the timer fires at that boundary.
        timespec now = {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        constexpr int64_t kNsPerMs = 1000000;
        const int64_t nowWholeMs = (int64_t(now.tv_sec) * 1000000000 + now.tv_nsec) / kNsPerMs;
        const int64_t atNs = (nowWholeMs + (aheadMs > 0 ? aheadMs : 0)) * kNsPerMs;
        itimerspec timer = {};
        timer.it_value.tv_sec = static_cast<time_t>(atNs / 1000000000);
        timer.it_value.tv_nsec = static_cast<long>(atNs % 1000000000);
        if (aheadMs <= 0)
            timer.it_value.tv_nsec += 1; // a zero time would disarm the timer
        timer.it_interval.tv_nsec = long(periodMs) * kNsPerMs % 1000000000;
        timer.it_interval.tv_sec = time_t(periodMs / 1000);
        ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &timer, nullptr);
        return;
    }
#endif
    m_fallback.start(aheadMs > 0 ? aheadMs : 0);
}

void DueTimeWaker::cancel()
{
    if (!m_armed)
        return;
    m_armed = false;
#if defined(__linux__)
    if (m_fd >= 0) {
        const itimerspec off = {};
        ::timerfd_settime(m_fd, 0, &off, nullptr);
        return;
    }
#endif
    m_fallback.stop();
}

void DueTimeWaker::fired()
{
    // The wake-up itself is the point: the loop steps as soon as this returns.
#if defined(__linux__)
    if (m_fd >= 0) {
        uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) != sizeof expirations)
            return; // not fired after all (a timer set anew meanwhile)
        if (m_periodMs != 0) {
            // Still running on its grid: the next wake-up is the first one not yet seen.
            m_dueMs += uint32_t(expirations) * m_periodMs;
            return;
        }
    }
#endif
    m_armed = false;
}

} // namespace platform
