// ride_harness.h -- the whole game stepped tick by tick without a display or a sound card:
// the real frame step and scheduler, a fake host serving test assets, the test clock
// advanced 16 ms per tick, scripted presses, and a sound device that records every play
// and stop with the tick it happened in.
#pragma once

#include "framework/mg_task.h"
#include "game/bull_task.h"
#include "game/main_task.h"
#include "game/test_assets.h"
#include "platform/clock.h"
#include "platform/cursor.h"
#include "platform/keyboard.h"
#include "support/fake_host.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gametest {

enum class SoundAction { Play, Loop, Stop };

struct SoundEvent {
    int tick;
    std::string sound;
    SoundAction action;
    friend bool operator==(const SoundEvent&, const SoundEvent&) = default;
};

// The task whose state table begins with `first`, or nullptr.
MgTask* FindTask(MgStateFn first);

class RideHarness {
public:
    static constexpr uint32_t kStartMs = 100000;
    static constexpr uint32_t kTickMs = 16;

    // Initialises the game object; the set-up runs in the first tick(). The sheets come
    // from `sheetDir` when given (the real art), else from the test pattern folder.
    explicit RideHarness(const std::string& sheetDir = "");
    ~RideHarness();
    RideHarness(const RideHarness&) = delete;
    RideHarness& operator=(const RideHarness&) = delete;

    // One step of the frame step that runs exactly one tick; then the clock moves 16 ms on.
    void tick();
    void ticks(int n);
    // One step made `lateMs` late: lateMs / 16 silent ticks and one drawn tick, all at the
    // same clock reading; then the clock moves 16 ms on.
    void lateStep(uint32_t lateMs);
    // Ticks until pred holds after a tick; false when it did not within `limit` ticks.
    bool tickUntil(const std::function<bool()>& pred, int limit = 5000);

    // The player's input, seen by the next tick.
    void pressRight();
    void pressLeft();
    // What the host does on a click while stopped, or on F5.
    void startRun();
    // F7: the host stops the run.
    void stopRun();
    // A pause of `ms` milliseconds, as the frame does it: paused, clock frozen, resumed.
    void pause(uint32_t ms);

    MainState mainState() const;
    BullState bullState() const;
    MainWork& mainWork() const;
    test::FakePictureWindow& window() { return host.window; }
    const test::FakePictureWindow& window() const { return host.window; }
    BullWork& bullWork() const;

    // Soundevents of one sound.
    std::vector<SoundEvent> soundEvents(const std::string& name) const;

    int tickCount = 0;        // ticks run so far; the set-up runs in tick 1
    uint32_t lastTickMs = 0;  // clock value of the last tick
    std::vector<SoundEvent> sounds;

    platform::ScopedTestClock clock{kStartMs};
    test::FakeHost host;
    platform::FakeCursor cursor;
    platform::ScopedHeldKeys keys;
    std::unique_ptr<TestAssetFolder> assets;
};

} // namespace gametest
