// mg_host.h -- the host as the framework and the game see it.
// The main frame implements both interfaces and registers itself as the main window;
// mgGetHost is the only way the game side reaches it.
#pragma once

#include <cstdint>

namespace platform {
class PictureWindow;
}

// Run states of the host, and the requests of CMgHost::SetRunState.
enum MgRunState : int {
    kRunStopped = 0,
    kRunRunning = 1,
    kRunPaused = 2,
};
enum MgRunRequest : int {
    kRequestStop = 0,
    kRequestStart = 1,
    kRequestTogglePause = 2,
};

class CMgHost {
public:
    virtual ~CMgHost() = default;
    virtual platform::PictureWindow* GetPictureWindow() = 0;
    virtual void SetRunState(int request) = 0;
    virtual int GetRunState() = 0;
    // The host copies both and posts itself the result message.
    virtual void ReportResult(const char* text, uint32_t ms) = 0;
    virtual void SetStepInterval(int ms) = 0;
    virtual int GetStepInterval() = 0;
    // Path of an extracted asset, or nullptr.
    virtual const char* FindAsset(const char* name) = 0;
};

// The program's main window as the framework sees it: the host, and what the fatal path needs.
class CMgMainWindow {
public:
    virtual ~CMgMainWindow() = default;
    virtual CMgHost* GetHost() = 0;
    virtual void HideMainWindow() = 0;
    // Destroys the main window; the program ends once the run loop notices.
    virtual void DestroyMainWindow() = 0;
};

// Registered by the frame while its window exists; nullptr afterwards.
void mgSetMainWindow(CMgMainWindow* window);
CMgMainWindow* mgGetMainWindow();

// The main window's host, or nullptr when there is no main window.
CMgHost* mgGetHost();
