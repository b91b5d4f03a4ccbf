// termination_signals.h -- SIGINT, SIGTERM and SIGHUP end the program in order: the handler
// only wakes the main thread, which then runs the given action (the frame's destruction),
// so that the record is saved and the temporary files are deleted as on ESC.
//
// The signals are caught from the first line of main, before anything exists that would
// need cleaning up; a signal that arrives before the action is set waits for it. A signal the
// program was started with ignored (nohup, a shell's background job) stays ignored.
#pragma once

#include <functional>

namespace platform {

// Catches the signals; the first call only. Call first thing in main.
void catchTerminationSignals();

// Sets the action that a caught signal runs on the main thread; needs the application
// object. A signal caught earlier runs it at the next pass of the event loop. Main thread
// only; a second call replaces the action.
void setTerminationAction(std::function<void()> onTerminate);

} // namespace platform
