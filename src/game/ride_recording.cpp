#include "game/ride_recording.h"

#include "framework/mg_context.h"
#include "framework/mg_services.h"
#include "game/bull_task.h"
#include "game/rodeo_state.h"

namespace {

// One debug line per ride, the same for a ride and for it watched again.
void TellRide(const char* what, uint32_t finalMs, uint32_t passes)
{
    mgDebugPrint("%s: %u ms, fell to the %s, %u passes\n", what, finalMs,
                 g_rodeo.tilt > 0 ? "right" : "left", passes);
}

} // namespace

CRideRecorder& RideRecorder()
{
    static CRideRecorder recorder;
    return recorder;
}

RideInput CRideRecorder::OnPass(RideInput live)
{
    switch (m_mode) {
    case Mode::Idle:
        return live;
    case Mode::WatchPending:
        // Waiting for the watched ride to start: the live presses play no part either.
        return RideInput{};
    case Mode::Recording:
        // The pass before took the final time: the ride is complete.
        if (g_rodeo.finalMs != 0) {
            m_ride.passCount = m_pass;
            m_ride.finalMs = g_rodeo.finalMs;
            TellRide("ride", m_ride.finalMs, m_pass);
            m_finished = std::move(m_ride);
            m_mode = Mode::Idle;
            return live;
        }
        // The pass after the fall: the lean stands at +-4 on the side of the fall.
        if (g_rodeo.fallen && m_ride.fallSide == RideFallSide::None)
            m_ride.fallSide = g_rodeo.tilt > 0 ? RideFallSide::Right : RideFallSide::Left;
        if (live.bits != 0)
            m_ride.events.push_back({m_pass, live, live.resumePass() ? g_mg.stopTicks : 0});
        ++m_pass;
        return live;
    case Mode::Watching: {
        if (g_rodeo.finalMs != 0 && m_pass == m_ride.passCount)
            TellRide("watched ride", g_rodeo.finalMs, m_pass);
        RideInput input;
        if (m_nextEvent < m_ride.events.size() && m_ride.events[m_nextEvent].pass == m_pass)
            input = m_ride.events[m_nextEvent++].input;
        ++m_pass;
        return input;
    }
    }
    return live;
}

bool CRideRecorder::StartsFast(bool rHeld) const
{
    return m_mode == Mode::WatchPending ? m_ride.start.fastBull : rHeld;
}

void CRideRecorder::OnRideStart(bool fastBull)
{
    m_pass = 0;
    m_nextEvent = 0;
    if (m_mode == Mode::WatchPending) {
        mgRandomGenerator().state = m_ride.start.randomState;
        SetBullStart({m_ride.start.bullPhase, m_ride.start.buckCounter, m_ride.bullFrame,
                      m_ride.bullAnimCounter});
        m_mode = Mode::Watching;
        return;
    }
    const BullStart bull = GetBullStart();
    m_ride = Replay{};
    m_ride.start.fastBull = fastBull;
    m_ride.start.randomState = mgRandomGenerator().state;
    m_ride.start.buckCounter = bull.buckCounter;
    m_ride.start.bullPhase = bull.phase;
    m_ride.bullFrame = bull.frame;
    m_ride.bullAnimCounter = bull.animCounter;
    m_mode = Mode::Recording;
}

void CRideRecorder::OnRideEnd()
{
    if (m_mode == Mode::Watching)
        EndWatching();
    else if (m_mode == Mode::Recording)
        m_mode = Mode::Idle;
}

void CRideRecorder::Watch(const Replay& replay)
{
    m_ride = replay;
    m_mode = Mode::WatchPending;
}

void CRideRecorder::EndWatching()
{
    if (!IsWatching())
        return;
    m_ride = Replay{};
    m_mode = Mode::Idle;
}
