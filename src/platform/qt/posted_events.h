// posted_events.h -- the program's own posted messages, as Qt events.
// Everything here is posted (QCoreApplication::postEvent), so it arrives after the sender
// has finished its own handling, as a posted window message would.
#pragma once

#include <QEvent>

namespace platform {

// Event types, numbered like the user messages they stand for.
inline constexpr int kEventRideResult = QEvent::User + 10;  // to the frame: a ride ended
inline constexpr int kEventEffectDone = QEvent::User + 30;  // to the opening effect
inline constexpr int kEventStartGame = QEvent::User + 100;  // to the frame: the intro ended
inline constexpr int kEventCommand = QEvent::User + 200;    // to the frame: a command id
inline constexpr int kEventPaletteChanged = QEvent::User + 300; // to the frame: palette changed

// A command (button click or key) for the frame's command handlers.
class CommandEvent : public QEvent {
public:
    explicit CommandEvent(int id) : QEvent(static_cast<QEvent::Type>(kEventCommand)), m_id(id) {}
    int id() const { return m_id; }

private:
    int m_id;
};

// The system palette changed: `changedBy` realised its palette (nullptr: the screen itself).
class PaletteChangedEvent : public QEvent {
public:
    explicit PaletteChangedEvent(const void* changedBy)
        : QEvent(static_cast<QEvent::Type>(kEventPaletteChanged)), m_changedBy(changedBy)
    {
    }
    const void* changedBy() const { return m_changedBy; }

private:
    const void* m_changedBy;
};

// Posts a plain event of the given type to the receiver.
void postPlainEvent(QObject* receiver, int type);

// Posts a command to the receiver.
void postCommand(QObject* receiver, int id);

} // namespace platform
