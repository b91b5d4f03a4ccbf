// mg_game.h -- the game object as the host drives it, and the game's description.
// The host knows nothing about rodeo: it describes, initialises, steps, feeds, freezes and
// shuts down one CMgGame. All operations are called on the main thread.
#pragma once

#include "platform/clock.h"
#include "platform/window_message.h"

#include <cstdint>
#include <string>

// The game description, filled once by CMgGame::GetInfo.
struct MgGameInfo {
    std::string title;     // window title, caption of the host's boxes, profile name
    std::string version;   // about box
    std::string code;      // instance names, storage key, score sending
    std::string scoreUnit; // name-entry message
    int width = 0;         // picture size in pixels
    int height = 0;
    int stepInterval = 0;  // run loop's minimum interval between steps, ms
    int usesArchive = 0;   // non-zero: extract the asset archive before Init
};

class CMgGame {
public:
    virtual ~CMgGame() = default;

    // Called once by the frame's constructor.
    virtual void GetInfo(MgGameInfo* info) = 0;
    // Called once on the start message. 0 ready, 1 the display failed, other: lack of resources.
    virtual int Init() = 0;
    // Called when the frame's window is destroyed, if the game was started. Always 1.
    virtual int Shutdown() = 0;
    // advance TRUE from the run loop, FALSE from the picture's paint. 0 asks the host to close.
    virtual int Step(int advance) = 0;
    // Every message of the picture window once the game is started; non-zero when handled.
    virtual int OnMessage(const platform::MessageRecord* message) = 0;
    // Called by the host when a run starts.
    virtual void OnStart() = 0;
    // 1 freezes the game clock, 0 unfreezes it.
    virtual void Stop(int stop) = 0;
    // Called by the host when a run stops.
    virtual void ResetClock() = 0;
    // The ms clock reading at which the game next needs an advancing step; the run loop
    // sleeps until then unless a message comes first. Asked before every wait. A game that
    // does not know asks for a step each millisecond.
    virtual uint32_t NextStepDue() { return platform::nowMs() + 1; }
    // The game's tick in ms: while its steps keep to time, NextStepDue moves on by this much
    // from one step to the next, and the run loop's timer can keep firing on that grid. 0 when
    // there is no such grid.
    virtual uint32_t StepPeriod() { return 0; }
};
