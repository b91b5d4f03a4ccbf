// The application's one event filter: each watcher sees the application's events of the types
// it asked for (and our own types when it asked for them), whoever receives them, in the order
// the watchers came, and nothing once it has left; no event is stopped.
#include "platform/qt/app_event_tap.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::qt::EventWatcher;

std::vector<std::string> g_seen;

class Watcher : public EventWatcher {
public:
    explicit Watcher(std::string name) : m_name(std::move(name)) {}
    void seeEvent(QObject*, QEvent* event) override
    {
        g_seen.push_back(m_name + ":" + std::to_string(int(event->type())));
    }

private:
    std::string m_name;
};

// Counts what reaches the receiver itself.
class Receiver : public QObject {
public:
    int received = 0;
    bool event(QEvent*) override
    {
        ++received;
        return true;
    }
};

void send(QEvent::Type type)
{
    static Receiver receiver;
    QEvent event(type);
    QCoreApplication::sendEvent(&receiver, &event);
}

constexpr auto kUser = QEvent::Type(QEvent::User + 7);

struct Case {
    const char* what;
    QEvent::Type sent;
    std::vector<std::string> seen;
};

TEST(AppEventTap, EachWatcherSeesItsTypesInTheOrderTheyCame)
{
    Watcher a("a"), b("b");
    const QEvent::Type aTypes[] = {QEvent::KeyPress, QEvent::Leave};
    const QEvent::Type bTypes[] = {QEvent::Leave};
    platform::qt::watchEvents(&a, aTypes);
    platform::qt::watchEvents(&b, bTypes, true);
    const std::vector<Case> cases = {
        {"one watcher's type", QEvent::KeyPress, {"a:6"}},
        {"both watchers' type", QEvent::Leave, {"a:11", "b:11"}},
        {"nobody's type", QEvent::SockAct, {}},
        {"our own type", kUser, {"b:" + std::to_string(int(kUser))}},
    };
    for (const Case& c : cases) {
        g_seen.clear();
        send(c.sent);
        EXPECT_EQ(g_seen, c.seen) << c.what;
    }
    platform::qt::unwatchEvents(&a);
    platform::qt::unwatchEvents(&b);
}

TEST(AppEventTap, WatchingAgainReplacesTheTypesAndLeavingEndsIt)
{
    Watcher a("a");
    const QEvent::Type first[] = {QEvent::KeyPress};
    const QEvent::Type then[] = {QEvent::KeyRelease};
    platform::qt::watchEvents(&a, first);
    platform::qt::watchEvents(&a, then);
    g_seen.clear();
    send(QEvent::KeyPress);
    send(QEvent::KeyRelease);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"a:7"}));
    platform::qt::unwatchEvents(&a);
    platform::qt::unwatchEvents(&a); // twice: nothing happens
    g_seen.clear();
    send(QEvent::KeyRelease);
    EXPECT_TRUE(g_seen.empty());
}

TEST(AppEventTap, NoEventIsStopped)
{
    Watcher a("a");
    const QEvent::Type types[] = {QEvent::KeyPress};
    platform::qt::watchEvents(&a, types);
    Receiver receiver;
    QEvent event(QEvent::KeyPress);
    QCoreApplication::sendEvent(&receiver, &event);
    EXPECT_EQ(receiver.received, 1);
    platform::qt::unwatchEvents(&a);
}

// A watcher may leave while it sees an event; the one after it still sees that event.
class Leaver : public EventWatcher {
public:
    void seeEvent(QObject*, QEvent*) override
    {
        g_seen.push_back("leaver");
        platform::qt::unwatchEvents(this);
    }
};

TEST(AppEventTap, AWatcherMayLeaveWhileItSeesAnEvent)
{
    Leaver leaver;
    Watcher after("after");
    const QEvent::Type types[] = {QEvent::KeyPress};
    platform::qt::watchEvents(&leaver, types);
    platform::qt::watchEvents(&after, types);
    g_seen.clear();
    send(QEvent::KeyPress);
    send(QEvent::KeyPress);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"leaver", "after:6", "after:6"}));
    platform::qt::unwatchEvents(&after);
}

} // namespace
