// sound_device.h -- the sound device: buffers that each hold one whole sound and play it from
// its first sample, once or looping, mixed with every other playing buffer. Plain C++; the
// program installs a real device (sdl/sdl_sound_device.h) at start. Without one, or when the
// device cannot be opened, there is no device and the game runs silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// The sample format of a sound, as its file's format record gives it.
struct AudioFormat {
    uint16_t formatTag = 0;       // 1 PCM, 3 IEEE float; other tags are the device's to refuse
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;      // bytes per sample frame
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;   // format bytes after the fixed part
};

class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // Starts from the first sample, stopping a play in progress first; loop repeats until stop.
    virtual void play(bool loop) = 0;
    // Stops playing; the next play starts at the first sample again.
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
};

class SoundDevice {
public:
    // Buffers must be destroyed before their device.
    virtual ~SoundDevice() = default;
    // A buffer holding a copy of the samples, or nullptr when the device cannot take the format.
    virtual std::unique_ptr<SoundBuffer> createBuffer(const AudioFormat& format,
                                                      const uint8_t* samples, size_t size) = 0;
    // Called by the owner once a tick: while no buffer plays, a device may stop mixing and
    // waking up for silence. The next play starts it again at once.
    virtual void rest() {}
};

// The factory returns nullptr when no device can be opened.
using SoundDeviceFactory = std::function<std::unique_ptr<SoundDevice>()>;

// Installs the program's device factory; an empty one means no sound device.
void setSoundDeviceFactory(SoundDeviceFactory factory);

// A new device, or nullptr (silent).
std::unique_ptr<SoundDevice> createSoundDevice();

// The player's sound switch: while muted every buffer is silent, on the open device and on
// any opened later. Buffers go on playing unheard, so that a looping sound is heard again,
// where it has got to, when sound comes back on.
void setSoundMuted(bool muted);
bool soundMuted();
// How the installed device applies the switch; called at once and at every change.
void setSoundMuteAction(std::function<void(bool muted)> action);

} // namespace platform
