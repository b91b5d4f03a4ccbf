// qt_services.h -- installs the Qt forms of the platform's message boxes and debug output.
#pragma once

namespace platform {

// Message boxes become QMessageBox; debug lines go to the "rodeo" logging category, on
// when MG_DEBUG=1 (debug_output.h).
void installQtServices();

} // namespace platform
