// main.cpp -- starts the rodeo game: the toolkit, the platform services, the application.
#include "app/cmg_app.h"
#include "app/command_line.h"
#include "app/display_start.h"
#include "app/translation.h"
#include "framework/tick_log.h"
#include "platform/qt/qt_image_decoder.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/resource_data.h"
#include "platform/qt/termination_signals.h"
#include "platform/sdl/sdl_sound_device.h"
#include "platform/work_area.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <fstream>
#include <functional>
#include <cstdlib>
#include <memory>

namespace {

// MG_TICK_LOG=path records how late every tick started and writes it there at the end,
// one tick per line: due time in ms, lateness in microseconds; then "shown" lines, each the
// steady clock in microseconds at the present of a frame after a press (the run-loop
// measurement).
void writeTickLog()
{
    const char* path = std::getenv("MG_TICK_LOG");
    if (!path || !*path)
        return;
    std::ofstream out(path);
    for (const MgTickLateness& tick : mgTickLogEntries())
        out << tick.dueMs << ' ' << tick.lateUs << '\n';
    for (const uint64_t us : mgTickLogPressPresents())
        out << "shown " << us << '\n';
}

} // namespace

int main(int argc, char** argv)
{
    // Before anything exists that a signal would have to clean up (the instance lock, the
    // extracted files, the record's temporaries).
    platform::catchTerminationSignals();
    const MgCommandLine commandLine = mgReadCommandLine({argv + 1, argv + argc});
    if (!commandLine.run) {
        std::fputs(commandLine.output.c_str(), stdout);
        std::fputs(commandLine.error.c_str(), stderr);
        return commandLine.exitCode;
    }
    const std::unique_ptr<QApplication> application = mgStartToolkit(1, argv);
    if (!application)
        return 1;
    mgInstallTranslation(*application);
    platform::installQtServices();
    platform::installQtImageDecoder();
    platform::installQtResourceReader();
    platform::installSystemWorkArea();
    platform::installSdlSoundDevice();

    if (const char* log = std::getenv("MG_TICK_LOG"); log && *log)
        mgTickLogEnable(1u << 20);

    CMgApp app;
    // A signal ends the game as closing its window does. An open dialog is closed first and
    // its modal run allowed to return, so that the frame is not destroyed under it. During
    // start-up (the opening effect) the end waits for the run loop, which alone can end.
    bool running = false;
    std::function<void()> terminate = [&app, &terminate, &running] {
        app.StopAnsweringLaterCopies();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal)
            modal->close();
        if (modal || !running) {
            QTimer::singleShot(10, &app, terminate);
            return;
        }
        if (CMgFrame* frame = app.MainFrame(); frame && !frame->IsDestroyed())
            frame->DestroyMainWindow();
        else
            app.PostQuitMessage(0);
    };
    platform::setTerminationAction(terminate);
    app.PassOnReplay(commandLine.replayFile);
    if (!app.InitInstance())
        return app.LaterCopyExitCode();
    if (!commandLine.replayFile.empty())
        app.MainFrame()->WatchReplayFile(commandLine.replayFile);
    running = true;
    const int exitCode = app.Run();
    writeTickLog();
    return exitCode;
}
