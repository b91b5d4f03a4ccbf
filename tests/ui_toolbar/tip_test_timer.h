// tip_test_timer.h -- a hand-driven replacement for the tip's timers: time moves only when
// the test says so, and due timers fire in the order they fall due.
#pragma once

#include "ui/tip/cmg_tip_wnd.h"

#include <cstdint>
#include <map>
#include <vector>

namespace uitest {

class ManualTipTimer : public CMgTipTimer {
public:
    ManualTipTimer() { CMgTipWnd::SetTimerSource(this); }
    ~ManualTipTimer() override { CMgTipWnd::SetTimerSource(nullptr); }

    void SetTimer(unsigned id, unsigned ms) override { m_timers[id] = {m_now + ms, ms}; }
    void KillTimer(unsigned id) override
    {
        m_timers.erase(id);
        killed.push_back(id);
    }

    // Moves time on by `ms`, firing every timer that falls due on the way.
    void advance(uint32_t ms)
    {
        const uint32_t end = m_now + ms;
        for (;;) {
            unsigned next = 0;
            uint32_t due = end + 1;
            for (const auto& [id, timer] : m_timers) {
                if (timer.due <= end && timer.due < due) {
                    due = timer.due;
                    next = id;
                }
            }
            if (due > end)
                break;
            m_now = due;
            m_timers[next].due += m_timers[next].period; // periodic until killed
            if (CMgTipWnd* window = CMgTipWnd::Window())
                window->OnTimer(next);
        }
        m_now = end;
    }
    bool pending(unsigned id) const { return m_timers.count(id) != 0; }

    std::vector<unsigned> killed;

private:
    struct Timer {
        uint32_t due;
        uint32_t period;
    };
    std::map<unsigned, Timer> m_timers;
    uint32_t m_now = 0;
};

} // namespace uitest
