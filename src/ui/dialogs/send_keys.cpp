#include "ui/dialogs/send_keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QObject>

namespace {

class SKeyWatch : public QObject {
public:
    bool held = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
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
        return QObject::eventFilter(watched, event);
    }
};

SKeyWatch* g_watch = nullptr;
std::function<bool()> g_probe;

} // namespace

void mgWatchSendKeys()
{
    if (g_watch != nullptr || QCoreApplication::instance() == nullptr)
        return;
    g_watch = new SKeyWatch;
    g_watch->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(g_watch);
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
