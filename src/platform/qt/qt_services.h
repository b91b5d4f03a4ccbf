// qt_services.h -- installs the Qt forms of the platform's message boxes and debug output.
#pragma once

namespace platform {

// Message boxes become QMessageBox; debug lines go to the "rodeo.debug" logging category
// (off unless enabled, e.g. QT_LOGGING_RULES="rodeo.debug=true").
void installQtServices();

} // namespace platform
