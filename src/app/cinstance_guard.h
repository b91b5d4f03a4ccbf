// cinstance_guard.h -- only one copy of the game runs: a later copy brings the first one's
// window forward (restored when minimised), passes on the replay its command line asked for,
// and ends without a window of its own; a later copy that finds the first one ending takes
// over instead. The first copy checks what it is passed as it checks its own command line.
#pragma once

#include "platform/qt/single_instance.h"

#include <memory>
#include <string>

class CMgFrame;

class CInstanceGuard {
public:
    CInstanceGuard();
    virtual ~CInstanceGuard();

    // TRUE when this process may run. code names the lock ("MX100" -> "MX100Mutex"). As a
    // later copy it passes `replay` (an absolute path or a URL, "" for none) on to the first
    // one, and says on stderr what became of it unless it is watched at once.
    int Acquire(const char* code, CMgFrame* frame, int bringForward,
                const std::string& replay = {});

    // The exit code of a later copy: 0 when the first copy took what it was passed.
    int LaterCopyExitCode() const { return m_nLaterCopyExit; }

    // The program has begun to end: a later copy is no longer sent away but waits for the
    // lock and takes over.
    void StopAnswering();

private:
    void TellWhatBecameOf(const std::string& replay);

    std::unique_ptr<platform::SingleInstance> m_instance;
    int m_owner = 0; // this process was the first copy
    int m_nLaterCopyExit = 0;
};
