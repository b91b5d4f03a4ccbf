#include "platform/work_area.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace platform {
namespace {

class PrimaryScreenWorkArea final : public WorkAreaSource {
public:
    bool workArea(Rect* area) override
    {
        if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return false;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        const QRect available = screen->availableGeometry();
        // QRect's right and bottom are inclusive; ours are exclusive.
        *area = Rect{available.x(), available.y(), available.x() + available.width(),
                     available.y() + available.height()};
        return true;
    }
};

} // namespace

void installSystemWorkArea()
{
    static PrimaryScreenWorkArea source;
    setWorkAreaSource(&source);
}

} // namespace platform
