// keyboard.h -- the one keyboard question the game asks: is a key held down right now.
// The game looks at the keyboard only once a ride starts (R held: the bull starts fast).
// The host's view feeds the state from its key events; tests install their own source.
// Without a source every key reads as released.
#pragma once

namespace platform {

enum class Key {
    R,
};

class KeyboardSource {
public:
    virtual ~KeyboardSource() = default;
    virtual bool isKeyHeld(Key key) = 0;
};

// True while the key is held, as the installed source says; false without a source.
bool isKeyHeld(Key key);

// Installs a source; nullptr returns to "nothing held". The source must outlive its use.
void setKeyboardSource(KeyboardSource* source);

// A source kept up to date by key press and release events (the view's, or a test's).
class HeldKeys : public KeyboardSource {
public:
    bool isKeyHeld(Key key) override { return (m_held & bit(key)) != 0; }
    void press(Key key) { m_held |= bit(key); }
    void release(Key key) { m_held &= ~bit(key); }
    // Focus lost: no release events will come, so nothing counts as held any more.
    void releaseAll() { m_held = 0; }

private:
    static unsigned bit(Key key) { return 1u << static_cast<unsigned>(key); }
    unsigned m_held = 0;
};

// Installs a HeldKeys for the lifetime of the scope (tests).
class ScopedHeldKeys : public HeldKeys {
public:
    ScopedHeldKeys() { setKeyboardSource(this); }
    ~ScopedHeldKeys() override { setKeyboardSource(nullptr); }
    ScopedHeldKeys(const ScopedHeldKeys&) = delete;
    ScopedHeldKeys& operator=(const ScopedHeldKeys&) = delete;
};

} // namespace platform
