// main.cpp -- starts the rodeo game: the toolkit, the platform services, the application.
#include "app/cmg_app.h"
#include "platform/qt/qt_services.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// The toolkit ends the process when it cannot reach a display; say so plainly instead.
bool haveDisplay()
{
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    if (!haveDisplay()) {
        std::fprintf(stderr, "miron-rodeo: no display to open the game window on "
                             "(DISPLAY is not set)\n");
        return 1;
    }
    QApplication application(argc, argv);
    platform::installQtServices();

    CMgApp app;
    if (!app.InitInstance())
        return 0;
    return app.Run();
}
