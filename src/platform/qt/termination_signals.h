// termination_signals.h -- SIGINT, SIGTERM and SIGHUP end the program in order: the handler
// only wakes the main thread, which then runs the given action (the frame's destruction),
// so that the record is saved and the temporary files are deleted as on ESC.
#pragma once

#include <functional>

namespace platform {

// Installs the handlers once; a second call replaces the action. Main thread only.
void installTerminationHandler(std::function<void()> onTerminate);

} // namespace platform
