#include "platform/qt/app_event_tap.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <bitset>
#include <vector>

namespace platform::qt {
namespace {

// The toolkit's own types lie below QEvent::User.
constexpr int kBuiltInTypes = QEvent::User;

struct Watch {
    EventWatcher* watcher;
    std::bitset<kBuiltInTypes> types;
    bool userTypes;
};

class Tap : public QObject {
public:
    std::vector<Watch> watches; // a watcher that left while events were handed out: nullptr
    std::bitset<kBuiltInTypes> anyWatched; // the union of the watches' types
    bool anyUserTypes = false;
    int handing = 0; // events being handed out now (one may start inside another)

    void recount()
    {
        anyWatched.reset();
        anyUserTypes = false;
        for (const Watch& w : watches) {
            anyWatched |= w.types;
            anyUserTypes = anyUserTypes || w.userTypes;
        }
    }

    // Takes away the watchers that left, once no event is being handed out.
    void sweep()
    {
        if (handing == 0)
            std::erase_if(watches, [](const Watch& w) { return w.watcher == nullptr; });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const int type = event->type();
        const bool user = type >= kBuiltInTypes;
        if (user ? !anyUserTypes : !anyWatched.test(size_t(type)))
            return false;
        // By index: a watcher may register or leave while it sees an event.
        ++handing;
        for (size_t i = 0; i < watches.size(); ++i) {
            EventWatcher* watcher = watches[i].watcher;
            if (watcher && (user ? watches[i].userTypes : watches[i].types.test(size_t(type))))
                watcher->seeEvent(watched, event);
        }
        --handing;
        sweep();
        return false;
    }
};

// Made once and kept: a watcher may leave while the tap hands it an event.
Tap& tap()
{
    static Tap* const one = new Tap;
    return *one;
}

} // namespace

void watchEvents(EventWatcher* watcher, std::span<const QEvent::Type> types, bool userTypes)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !watcher)
        return;
    Tap& t = tap();
    const bool anyone = std::any_of(t.watches.begin(), t.watches.end(),
                                    [](const Watch& w) { return w.watcher != nullptr; });
    if (!anyone)
        app->installEventFilter(&t);
    Watch watch{watcher, {}, userTypes};
    for (const QEvent::Type type : types) {
        if (type >= 0 && type < kBuiltInTypes)
            watch.types.set(size_t(type));
    }
    const auto known = std::find_if(t.watches.begin(), t.watches.end(),
                                    [watcher](const Watch& w) { return w.watcher == watcher; });
    if (known != t.watches.end())
        *known = watch;
    else
        t.watches.push_back(watch);
    t.recount();
}

void unwatchEvents(EventWatcher* watcher)
{
    Tap& t = tap();
    bool left = false;
    for (Watch& w : t.watches) {
        if (watcher && w.watcher == watcher) {
            w = Watch{nullptr, {}, false};
            left = true;
        }
    }
    if (!left)
        return;
    t.recount();
    t.sweep();
    // With nobody watching, events pass no filter at all.
    const bool anyone = std::any_of(t.watches.begin(), t.watches.end(),
                                    [](const Watch& w) { return w.watcher != nullptr; });
    if (!anyone) {
        if (QCoreApplication* app = QCoreApplication::instance())
            app->removeEventFilter(&t);
    }
}

} // namespace platform::qt
