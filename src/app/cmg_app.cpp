#include "app/cmg_app.h"

#include "app/casset_archive.h"
#include "app/cmg_frame.h"
#include "app/cmg_view.h"
#include "framework/mg_game.h"
#include "platform/clock.h"
#include "platform/data_folder.h"
#include "platform/profile_store.h"
#include "platform/qt/qt_cursor.h"

#include <QAbstractEventDispatcher>
#include <QKeyEvent>
#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <vector>

namespace {
constexpr int kQuitEvent = QEvent::User + 900;

// The toolkit's messages that start the idle rounds again (a mouse move only to a new place),
// besides our own posted ones.
constexpr std::array kIdleWorthy = {
    QEvent::MouseMove,   QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
    QEvent::MouseButtonDblClick, QEvent::KeyPress, QEvent::KeyRelease,
    QEvent::Wheel,       QEvent::FocusIn,          QEvent::FocusOut,
    QEvent::WindowActivate, QEvent::WindowDeactivate, QEvent::ApplicationStateChange,
    QEvent::Show,        QEvent::Hide,             QEvent::Close,
    QEvent::EnabledChange,
};
// What the held keys follow besides the key events: no release comes while another program
// has the keyboard.
constexpr std::array kHeldKeyTypes = {QEvent::ApplicationDeactivate};
CMgApp* g_app = nullptr;

class QuitEvent : public QEvent {
public:
    explicit QuitEvent(int code) : QEvent(static_cast<QEvent::Type>(kQuitEvent)), exitCode(code) {}
    int exitCode;
};
} // namespace

CMgApp::CMgApp()
{
    g_app = this;
    std::vector<QEvent::Type> types(kIdleWorthy.begin(), kIdleWorthy.end());
    types.insert(types.end(), kHeldKeyTypes.begin(), kHeldKeyTypes.end());
    platform::qt::watchEvents(this, types, true);
    platform::setKeyboardSource(&m_heldKeys);
}

CMgApp::~CMgApp()
{
    platform::qt::unwatchEvents(this);
    platform::setKeyboardSource(nullptr);
    platform::setCursorControl(nullptr);
    delete m_pMainWnd.data();
    g_app = nullptr;
}

CMgApp* CMgApp::Instance() { return g_app; }

int CMgApp::InitInstance()
{
    auto* frame = new CMgFrame;
    m_pMainWnd = frame;
    // The profile of the saved record lives under the maker's key and the game's title.
    QCoreApplication::setOrganizationName(QStringLiteral("TAPPERHOUSE"));
    QCoreApplication::setApplicationName(QString::fromStdString(frame->Info().title));
    platform::installSystemProfileStore("TAPPERHOUSE", frame->Info().title);
    platform::installSystemReplayFolder("TAPPERHOUSE", frame->Info().title);

    if (!frame->IsWindowCreated())
        return 0;
    m_cursor = std::make_unique<platform::QtCursorControl>(frame->View());
    platform::setCursorControl(m_cursor.get());
    if (!m_guard.Acquire(frame->Info().code.c_str(), frame, 1, m_strReplayToPassOn))
        return 0;
    // Only the copy that holds the lock may tell leftovers from the files of a running copy.
    CAssetArchive::SweepLeftovers();
    if (platform::ProfileStore* store = platform::profileStore())
        store->removeStaleTemporaries();
    return frame->InitialPlacement();
}

int CMgApp::Run()
{
    if (!m_pMainWnd)
        PostQuitMessage(0);
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    m_quit = false;
    m_last = platform::nowMs();
    long idleCount = 0;
    bool idleDone = false;

    for (;;) {
        // Pump phase: everything queued now, with a frame check before each batch. Straight
        // after a step, once the idle rounds are done, the wait below is that pump: it
        // dispatches at once whatever is queued and sleeps only when nothing is. The toolkit's
        // dispatcher then runs one round per tick instead of two.
        const bool stepped = FrameCheck();
        const bool waitPumps = stepped && idleDone && !m_idleWorthy;
        const bool pumped = !waitPumps && dispatcher->processEvents(QEventLoop::AllEvents);
        if (m_quit)
            return m_exitCode;
        // An idle-worthy message (seen here or while waiting below) starts new idle rounds.
        if (m_idleWorthy) {
            m_idleWorthy = false;
            idleCount = 0;
            idleDone = false;
        }
        if (pumped)
            continue;

        // Idle phase: the three rounds after each idle-worthy message, then no more.
        if (!idleDone) {
            if (!OnIdle(idleCount++))
                idleDone = true;
            continue;
        }

        // Nothing queued: wait for the next message, or until the game's next step is due,
        // instead of keeping a core busy. Input wakes the loop at once.
        UpdateWakeTimer();
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents);
        if (m_quit)
            return m_exitCode;
    }
}

bool CMgApp::FrameCheck()
{
    CMgFrame* frame = m_pMainWnd;
    if (!frame || frame->IsDestroyed())
        return false;
    const uint32_t now = platform::nowMs();
    if (static_cast<int32_t>(now - m_last) <= frame->GetStepInterval())
        return false;
    // The interval is measured from this check, so a late loop does not catch up.
    m_last = platform::nowMs();
    if (!frame->IsStepping())
        return false;
    if (!frame->Game()->Step(1))
        frame->DestroyMainWindow();
    return true;
}

void CMgApp::UpdateWakeTimer()
{
    CMgFrame* frame = m_pMainWnd;
    if (!frame || !frame->IsStepping()) {
        m_waker.cancel();
        return;
    }
    // When the game wants its next step, but not before the frame check would allow one.
    uint32_t due = frame->Game()->NextStepDue();
    const uint32_t allowed = m_last + uint32_t(frame->GetStepInterval()) + 1;
    if (static_cast<int32_t>(allowed - due) > 0)
        due = allowed;
    m_waker.wakeAt(due, frame->Game()->StepPeriod());
}

int CMgApp::OnIdle(long count)
{
    CMgFrame* frame = m_pMainWnd;
    switch (count) {
    case 0:
        if (frame && !frame->IsDestroyed())
            frame->UpdateCommandUi();
        return 1;
    case 1:
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 1;
    case 2:
        if (frame && !frame->IsDestroyed() && !QApplication::focusWidget())
            frame->View()->setFocus(Qt::OtherFocusReason);
        return 0;
    default:
        return 0;
    }
}

void CMgApp::PostQuitMessage(int exitCode)
{
    StopAnsweringLaterCopies();
    QCoreApplication::postEvent(this, new QuitEvent(exitCode), Qt::LowEventPriority);
}

bool CMgApp::event(QEvent* event)
{
    if (event->type() == kQuitEvent) {
        m_quit = true;
        m_exitCode = static_cast<QuitEvent*>(event)->exitCode;
        return true;
    }
    return QObject::event(event);
}

void CMgApp::seeEvent(QObject*, QEvent* event)
{
    if (IsIdleMessage(event, &m_lastMousePos))
        m_idleWorthy = true;
    TrackHeldKeys(event);
}

// The game asks whether a key is held at a given moment; key events keep the answer.
void CMgApp::TrackHeldKeys(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_R && !key->isAutoRepeat()) {
            if (event->type() == QEvent::KeyPress)
                m_heldKeys.press(platform::Key::R);
            else
                m_heldKeys.release(platform::Key::R);
        }
        break;
    }
    case QEvent::ApplicationDeactivate:
        m_heldKeys.releaseAll();
        break;
    default:
        break;
    }
}

// Messages after which the idle rounds run again: input, activation, focus and our own
// posted messages. Paints, timers and a mouse move to where the pointer already was are not.
bool CMgApp::IsIdleMessage(QEvent* event, QPoint* lastMousePos)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
        const QPoint pos = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (pos == *lastMousePos)
            return false;
        *lastMousePos = pos;
        return true;
    }
    if (type >= QEvent::User)
        return type != kQuitEvent;
    return std::find(kIdleWorthy.begin(), kIdleWorthy.end(), type) != kIdleWorthy.end();
}
