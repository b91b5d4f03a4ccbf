// cmg_tip_wnd.h -- the one hover tip of the program: a small popup in the tooltip colours
// that names a control a moment after the pointer came onto it, just below the pointer.
// Shared by all toolbar buttons and created on first use; only the main thread uses it.
// Every show request gets a new number, which is also its timer's id: a timer that fires
// for an older request, or after a hide, does nothing.
#pragma once

#include <QFont>
#include <QPointer>
#include <QWidget>

#include <map>

// How the tip's delay timers run (the program's own timers by default). A timer started
// with SetTimer calls CMgTipWnd::OnTimer(id) on the tip window when it fires, again and
// again until it is killed.
class CMgTipTimer {
public:
    virtual ~CMgTipTimer() = default;
    virtual void SetTimer(unsigned id, unsigned ms) = 0;
    virtual void KillTimer(unsigned id) = 0;
};

class CMgTipWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr unsigned kOwnId = 0xFFFFFFFFu; // string id: the control's own id

    // Shows string `id` (kOwnId: the control's id) after `delayMs`, replacing any tip
    // that is pending or shown.
    static void Show(QWidget* control, unsigned id, unsigned delayMs);
    static void Hide();

    // The tip window (null before the first show), and the process-wide tip values.
    static CMgTipWnd* Window();
    static QString Text();
    static unsigned RequestNumber();
    static bool IsHidden();

    // Replaces the timers (tests); nullptr returns to the program's own.
    static void SetTimerSource(CMgTipTimer* source);

    // A timer of the tip window fired (WM_TIMER).
    void OnTimer(unsigned t);

    ~CMgTipWnd() override;

protected:
    explicit CMgTipWnd(QWidget* owner);
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void SetTimer(unsigned id, unsigned ms);
    void KillTimer(unsigned id);

    std::map<int, unsigned> m_qtTimers; // toolkit timer id -> request number
};
