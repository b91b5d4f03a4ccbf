#include "ui/dialogs/send_keys.h"

#include "platform/qt/app_event_tap.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

class SKeyWatch : public platform::qt::EventWatcher {
public:
    bool held = false;

    void seeEvent(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_S && !key->isAutoRepeat())
                held = event->type() == QEvent::KeyPress;
            break;
        }
        case QEvent::ApplicationDeactivate:
            // No release will reach us while another program has the keyboard.
            held = false;
            break;
        default:
            break;
        }
    }
};

SKeyWatch* g_watch = nullptr;
std::function<bool()> g_probe;

} // namespace

void mgWatchSendKeys()
{
    if (g_watch != nullptr || QCoreApplication::instance() == nullptr)
        return;
    // Kept for the program's life, as the application's events are.
    g_watch = new SKeyWatch;
    constexpr QEvent::Type kTypes[] = {QEvent::KeyPress, QEvent::KeyRelease,
                                       QEvent::ApplicationDeactivate};
    platform::qt::watchEvents(g_watch, kTypes);
}

bool mgIsCtrlSHeld()
{
    if (g_probe)
        return g_probe();
    const bool ctrl = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    return ctrl && g_watch != nullptr && g_watch->held;
}

void mgSetCtrlSProbe(std::function<bool()> probe)
{
    g_probe = std::move(probe);
}
