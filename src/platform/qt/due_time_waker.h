// due_time_waker.h -- wakes the event loop at a given reading of the millisecond clock, so that
// a loop waiting for events makes its next step exactly when it is due and sleeps in between.
// On Linux a timer descriptor fires at the millisecond boundary itself, and goes on firing on
// the grid of a given period, so that a loop whose steps keep to that grid sets no timer at
// all; elsewhere a precise single-shot timer stands in.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>

class QSocketNotifier;

namespace platform {

class DueTimeWaker : public QObject {
    Q_OBJECT
public:
    explicit DueTimeWaker(QObject* parent = nullptr);
    ~DueTimeWaker() override;

    // Wakes the loop when the ms clock reads dueMs (at once when that has passed); replaces
    // any earlier request. With a period, the wake-ups that follow are expected every periodMs
    // after it: asking for the next of them then costs nothing.
    void wakeAt(uint32_t dueMs, uint32_t periodMs = 0);
    // No wake-up is wanted (the loop waits for events alone).
    void cancel();

private:
    friend class TimerNotifier;
    void fired();

    bool m_armed = false;
    uint32_t m_dueMs = 0;     // the next wake-up set and not yet seen
    uint32_t m_periodMs = 0;  // the grid after it; 0: none
    int m_fd = -1;                       // the timer descriptor, where there is one
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_fallback;
};

} // namespace platform
