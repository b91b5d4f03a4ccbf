#include "platform/sound_device.h"

namespace platform {
namespace {
SoundDeviceFactory g_factory;
}

void setSoundDeviceFactory(SoundDeviceFactory factory) { g_factory = std::move(factory); }

std::unique_ptr<SoundDevice> createSoundDevice()
{
    if (!g_factory)
        return nullptr;
    return g_factory();
}

} // namespace platform
