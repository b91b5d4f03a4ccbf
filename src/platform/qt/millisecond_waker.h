// millisecond_waker.h -- wakes the event loop at every boundary of the millisecond clock while
// armed, so that a loop waiting for events steps as soon as the clock has moved on, without
// spinning. On Linux a timer descriptor fires just after each boundary; elsewhere a 1 ms
// precise timer stands in.
#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

namespace platform {

class MillisecondWaker : public QObject {
    Q_OBJECT
public:
    explicit MillisecondWaker(QObject* parent = nullptr);
    ~MillisecondWaker() override;

    void setArmed(bool armed);

private:
    void drain();

    bool m_armed = false;
    int m_fd = -1;                       // the timer descriptor, where there is one
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_fallback;
};

} // namespace platform
