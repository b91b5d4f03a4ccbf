// cinstance_guard.h -- only one copy of the game runs: a later copy brings the first one's
// window forward (restored when minimised) and ends without a window of its own; a later
// copy that finds the first one ending takes over instead.
#pragma once

#include "platform/qt/single_instance.h"

#include <memory>

class CMgFrame;

class CInstanceGuard {
public:
    CInstanceGuard();
    virtual ~CInstanceGuard();

    // TRUE when this process may run. code names the lock ("MX100" -> "MX100Mutex").
    int Acquire(const char* code, CMgFrame* frame, int bringForward);

    // The program has begun to end: a later copy is no longer sent away but waits for the
    // lock and takes over.
    void StopAnswering();

private:
    std::unique_ptr<platform::SingleInstance> m_instance;
    int m_owner = 0; // this process was the first copy
};
