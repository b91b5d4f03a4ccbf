// app_event_tap.h -- the application's one event filter. Every event of every object on the
// main thread passes through each application-wide filter, the wake-up of every tick too, so
// those who watch the whole application's events register here instead of installing filters
// of their own: one filter, which hands each watcher only the event types it asked for and
// passes every other event on after one look-up. Watchers see events in the order they
// registered, before their receivers do, and never stop one.
#pragma once

#include <QEvent>

#include <span>

class QObject;

namespace platform::qt {

class EventWatcher {
public:
    virtual ~EventWatcher() = default;
    virtual void seeEvent(QObject* watched, QEvent* event) = 0;
};

// From now on `watcher` sees the application's events of `types` and, with `userTypes`, every
// type from QEvent::User on. Registering again replaces the types. Needs the application
// object; the watcher must unwatch before it goes.
void watchEvents(EventWatcher* watcher, std::span<const QEvent::Type> types,
                 bool userTypes = false);

// The watcher sees no more events; a watcher that is not registered is left alone.
void unwatchEvents(EventWatcher* watcher);

} // namespace platform::qt
