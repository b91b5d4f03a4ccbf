#include "platform/qt/millisecond_waker.h"

#include <QSocketNotifier>

#include <chrono>
#include <cstdint>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace platform {

MillisecondWaker::MillisecondWaker(QObject* parent) : QObject(parent)
{
    m_fallback.setTimerType(Qt::PreciseTimer);
    m_fallback.setInterval(1);
#if defined(__linux__)
    // The ms clock is the steady clock, which is CLOCK_MONOTONIC here: the same boundaries.
    m_fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        m_notifier->setEnabled(false);
        connect(m_notifier, &QSocketNotifier::activated, this, &MillisecondWaker::drain);
    }
#endif
}

MillisecondWaker::~MillisecondWaker()
{
#if defined(__linux__)
    if (m_fd >= 0)
        ::close(m_fd);
#endif
}

void MillisecondWaker::setArmed(bool armed)
{
    if (armed == m_armed)
        return;
    m_armed = armed;
#if defined(__linux__)
    if (m_fd >= 0) {
        itimerspec timer = {};
        if (armed) {
            // First expiry at the next whole millisecond, then every millisecond.
            timespec now = {};
            ::clock_gettime(CLOCK_MONOTONIC, &now);
            constexpr long kMs = 1000000;
            const long next = (now.tv_nsec / kMs + 1) * kMs;
            timer.it_value.tv_sec = now.tv_sec + next / 1000000000;
            timer.it_value.tv_nsec = next % 1000000000;
            timer.it_interval.tv_nsec = kMs;
        }
        ::timerfd_settime(m_fd, armed ? TFD_TIMER_ABSTIME : 0, &timer, nullptr);
        m_notifier->setEnabled(armed);
        return;
    }
#endif
    if (armed)
        m_fallback.start();
    else
        m_fallback.stop();
}

void MillisecondWaker::drain()
{
#if defined(__linux__)
    uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
#endif
}

} // namespace platform
