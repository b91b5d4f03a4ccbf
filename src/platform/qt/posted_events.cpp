#include "platform/qt/posted_events.h"

#include <QCoreApplication>

namespace platform {

void postPlainEvent(QObject* receiver, int type)
{
    QCoreApplication::postEvent(receiver, new QEvent(static_cast<QEvent::Type>(type)));
}

void postCommand(QObject* receiver, int id)
{
    QCoreApplication::postEvent(receiver, new CommandEvent(id));
}

} // namespace platform
