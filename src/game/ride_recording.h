// ride_recording.h -- every ride kept as its inputs, and a kept ride watched again. The
// game's input tap (framework/mg_input_tap.h): while a ride runs it keeps the ride's start
// state and the input of every pass up to the one that takes the final time; while a replay
// is watched, the ride starts from the replay's start state and every pass gets the
// replay's input, the live presses ignored, and no result is handed to the host. Installed
// by the game object; MainTask tells it when a ride starts and ends. Main thread only.
#pragma once

#include "framework/mg_input_tap.h"
#include "replay/replay.h"

#include <optional>

class CRideRecorder : public CMgInputTap {
public:
    RideInput OnPass(RideInput live) override;

    // MainTask, in the Title tick that starts a ride, after the ride's state is reset with
    // `fastBull`: keeps the start state, or puts the watched replay's start state in place.
    void OnRideStart(bool fastBull);
    // The start's fast bull: the watched replay's, else whether R is held (`rHeld`).
    bool StartsFast(bool rHeld) const;
    // MainTask, when a ride ends by its result or by the host stopping it.
    void OnRideEnd();

    // The last ride whose final time was taken, or nothing. Its game version, product code
    // and token are the host's to fill in.
    const std::optional<Replay>& FinishedRide() const { return m_finished; }

    // The next ride that starts is `replay`'s (the host starts the run right after).
    void Watch(const Replay& replay);
    // Back to recording the player's rides; a watched ride in progress is no longer fed.
    void EndWatching();
    // From Watch until the watched ride ends or EndWatching.
    bool IsWatching() const { return m_mode == Mode::WatchPending || m_mode == Mode::Watching; }

private:
    enum class Mode { Idle, Recording, WatchPending, Watching };

    Mode m_mode = Mode::Idle;
    Replay m_ride;                    // being recorded, or being watched
    size_t m_nextEvent = 0;           // watching: the next of m_ride's events
    uint32_t m_pass = 0;              // passes since the start
    std::optional<Replay> m_finished; // the last recorded ride that took its final time
};

// The game's one recorder.
CRideRecorder& RideRecorder();
