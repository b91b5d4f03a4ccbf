#include "replay/replay_press_rate.h"

#include "ride/ride_rules.h"

#include <algorithm>
#include <cstddef>

namespace {

// A cursor over the replay's events that knows the ride clock of the one it stands on: the
// passes before it, less the resume passes among them (which do not move the clock on).
class EventClock {
public:
    explicit EventClock(const Replay& replay) : m_events(replay.events) {}

    bool AtEnd() const { return m_at >= m_events.size(); }
    const ReplayEvent& Event() const { return m_events[m_at]; }
    uint32_t ClockMs() const { return (Event().pass - m_resumesBefore) * kRideTickMs; }
    void Next()
    {
        if (Event().input.resumePass())
            ++m_resumesBefore;
        ++m_at;
    }

private:
    const std::vector<ReplayEvent>& m_events;
    size_t m_at = 0;
    uint32_t m_resumesBefore = 0;
};

uint32_t MostWithinASecond(const Replay& replay, uint8_t button)
{
    // Two cursors: the newest press and the oldest one still within a second of it.
    EventClock newest(replay);
    EventClock oldest(replay);
    uint32_t inWindow = 0;
    uint32_t most = 0;
    for (; !newest.AtEnd(); newest.Next()) {
        if ((newest.Event().input.bits & button) == 0)
            continue;
        ++inWindow;
        while (newest.ClockMs() - oldest.ClockMs() >= kPressWindowMs) {
            if ((oldest.Event().input.bits & button) != 0)
                --inWindow;
            oldest.Next();
        }
        most = std::max(most, inWindow);
    }
    return most;
}

} // namespace

ReplayPressRate MostPressesInASecond(const Replay& replay)
{
    return {MostWithinASecond(replay, kRideRightPress), MostWithinASecond(replay, kRideLeftPress)};
}
