/*
 * Keeps the program's sound hooks and the mute switch in globals, so that callers need no
 * knowledge of the installed device and muting works before or after the action is installed.
 */
#include "platform/sound_device.h"

namespace platform {
namespace {
SoundDeviceFactory g_factory;
std::function<void(bool)> g_muteAction;
bool g_muted = false;
} // namespace

void setSoundMuted(bool muted)
{
    g_muted = muted;
    if (g_muteAction)
        g_muteAction(muted);
}

bool soundMuted() { return g_muted; }

void setSoundMuteAction(std::function<void(bool)> action)
{
    g_muteAction = std::move(action);
    if (g_muteAction)
        g_muteAction(g_muted);
}

void setSoundDeviceFactory(SoundDeviceFactory factory) { g_factory = std::move(factory); }

std::unique_ptr<SoundDevice> createSoundDevice()
{
    // Calling an empty std::function would throw.
    if (!g_factory)
        return nullptr;
    return g_factory();
}

} // namespace platform
