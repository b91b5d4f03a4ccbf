#include "app/display_start.h"

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::string envText(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// What the toolkit says while it starts is held back: when it cannot open a display it
// prints several lines and aborts, and we say one line instead.
struct HeldMessage {
    QtMsgType type;
    std::string category;
    QString text;
};

MgDisplayEnv g_env;
std::vector<HeldMessage> g_held;

// The toolkit keeps argc and argv for its whole life; ours, with the platform option added.
int g_argc = 0;
std::vector<char*> g_argv;
char g_platformOption[] = "-platform";
std::string g_platform;

void holdStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", mgNoDisplayMessage(g_env).c_str());
        std::fflush(stderr);
        std::_Exit(1); // the toolkit is half made; nothing of ours needs tearing down yet
    }
    g_held.push_back({type, context.category ? context.category : "", text});
}

} // namespace

MgDisplayEnv mgDisplayEnvOfProcess()
{
    return {envText("QT_QPA_PLATFORM"), envText("DISPLAY"), envText("WAYLAND_DISPLAY")};
}

std::string mgChooseWindowSystem(const MgDisplayEnv& env)
{
    if (env.qtPlatform.empty() && !env.x11Display.empty())
        return "xcb";
    return {};
}

std::string mgNoDisplayMessage(const MgDisplayEnv& env)
{
    const std::string prefix = "miron-rodeo: cannot open the game window: ";
    if (!env.qtPlatform.empty())
        return prefix + "the window system '" + env.qtPlatform + "' (QT_QPA_PLATFORM) did not start";
    if (!env.x11Display.empty())
        return prefix + "the X display '" + env.x11Display + "' cannot be reached";
    if (!env.waylandDisplay.empty())
        return prefix + "the Wayland display '" + env.waylandDisplay +
               "' cannot be used (the game needs XWayland's DISPLAY or Qt's Wayland plugin)";
    return prefix + "no display is set (neither DISPLAY nor WAYLAND_DISPLAY)";
}

std::unique_ptr<QApplication> mgStartToolkit(int argc, char** argv)
{
    g_env = mgDisplayEnvOfProcess();
    if (g_env.qtPlatform.empty() && g_env.x11Display.empty() && g_env.waylandDisplay.empty()) {
        std::fprintf(stderr, "%s\n", mgNoDisplayMessage(g_env).c_str());
        return nullptr;
    }
    // Chosen by option, not by environment, so that a browser we start chooses for itself.
    g_argv.assign(argv, argv + argc);
    g_platform = mgChooseWindowSystem(g_env);
    if (!g_platform.empty()) {
        g_argv.push_back(g_platformOption);
        g_argv.push_back(g_platform.data());
    }
    g_argc = int(g_argv.size());
    g_argv.push_back(nullptr);

    // The toolkit's own Unix dispatcher instead of glib's: one poll a round and less around
    // it, in a loop that wakes every tick. Read as the application object is made; unset
    // afterwards, so that programs we start choose for themselves.
    const bool chooseDispatcher = !qEnvironmentVariableIsSet("QT_NO_GLIB");
    if (chooseDispatcher)
        qputenv("QT_NO_GLIB", "1");
    const QtMessageHandler previous = qInstallMessageHandler(holdStartMessage);
    auto application = std::make_unique<QApplication>(g_argc, g_argv.data());
    qInstallMessageHandler(previous);
    if (chooseDispatcher)
        qunsetenv("QT_NO_GLIB");
    for (const HeldMessage& held : g_held) {
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.c_str());
        qt_message_output(held.type, context, held.text);
    }
    g_held.clear();
    return application;
}
