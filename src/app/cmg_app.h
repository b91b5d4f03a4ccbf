// cmg_app.h -- the application object: creates the main frame, keeps a single instance and
// runs the message loop, which is also the game's heartbeat. The loop steps the started,
// active game at most once per millisecond reading: when its next tick is due, and after
// messages; in between it sleeps. The 16 ms ticks live in the step.
#pragma once

#include "app/cinstance_guard.h"
#include "app/cmg_frame.h"
#include "platform/keyboard.h"
#include "platform/qt/app_event_tap.h"
#include "platform/qt/due_time_waker.h"

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class QtCursorControl;
}

class CMgApp : public QObject, public platform::qt::EventWatcher {
    Q_OBJECT
public:
    CMgApp();
    ~CMgApp() override;

    // FALSE ends the program before the loop starts (no message is shown, but a later copy
    // says what became of the replay it passed on). Then LaterCopyExitCode is the exit code.
    int InitInstance();
    int LaterCopyExitCode() const { return m_guard.LaterCopyExitCode(); }
    // The command line's replay (absolute path or URL), set before InitInstance: a later copy
    // passes it on to the running one.
    void PassOnReplay(std::string replay) { m_strReplayToPassOn = std::move(replay); }

    // Makes an existing frame the main window instead of InitInstance (tests).
    void AdoptMainFrame(CMgFrame* frame) { m_pMainWnd = frame; }

    // Runs until the quit message; returns its exit code.
    int Run();

    // One idle round: 0 user-interface updates, 1 clean-up, 2 focus fix. TRUE while more
    // idle work is wanted.
    virtual int OnIdle(long count);

    // Ends the loop after the messages already queued, like a posted quit message.
    void PostQuitMessage(int exitCode);

    // The program has begun to end (a signal, the quit message): a copy started now takes
    // over instead of asking this one to come forward.
    void StopAnsweringLaterCopies() { m_guard.StopAnswering(); }

    // The application object, or nullptr before it exists.
    static CMgApp* Instance();

    CMgFrame* MainFrame() const { return m_pMainWnd; }

    // Every idle-worthy message and the keys the game asks about, whoever receives them.
    void seeEvent(QObject* watched, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    // Steps the game when a step is due; true when it did.
    bool FrameCheck();
    void UpdateWakeTimer();
    static bool IsIdleMessage(QEvent* event, QPoint* lastMousePos);
    void TrackHeldKeys(QEvent* event);

    CInstanceGuard m_guard;
    std::string m_strReplayToPassOn;
    QPointer<CMgFrame> m_pMainWnd;
    uint32_t m_last = 0;          // clock reading of the last frame check that stepped
    bool m_quit = false;
    int m_exitCode = 0;
    bool m_idleWorthy = false;    // an idle-worthy message arrived since the last check
    QPoint m_lastMousePos;
    platform::DueTimeWaker m_waker; // wakes the loop when the game's next step is due
    platform::HeldKeys m_heldKeys; // the keys the game asks about, from key events
    std::unique_ptr<platform::QtCursorControl> m_cursor;
};
