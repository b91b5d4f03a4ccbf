#include "platform/sdl/sdl_sound_device.h"

#include "platform/debug_output.h"
#include "platform/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <alsa/asoundlib.h>

#include <cstring>
#include <string>

namespace platform {
namespace {

constexpr int kMixFrequency = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 1024;

bool g_deviceOpen = false; // SDL_mixer is process-wide: one device at a time

// The drivers whose device SDL's own audio thread feeds, which can be held still while silent
// and then recover from the pause on their own: a stalled ALSA or PulseAudio stream plays
// again at the next write, the dummy driver has no device. The others keep running: a driver
// with a callback thread of its own would stall in the lock, the disk driver's file is a
// timeline (tests read the silence between sounds from it).
bool driverMayRest()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver)
        return false;
    for (const char* name : {"dummy", "alsa", "pulseaudio"}) {
        if (std::strcmp(driver, name) == 0)
            return true;
    }
    return false;
}

// The mixer's device: SDL_mixer keeps its id to itself, but it is the one device of ours that
// is open and playing. 0 when none is found.
SDL_AudioDeviceID mixerDevice()
{
    constexpr SDL_AudioDeviceID kFirstId = 1, kIdsTried = 16;
    SDL_AudioDeviceID found = 0;
    for (SDL_AudioDeviceID id = kFirstId; id < kFirstId + kIdsTried; ++id) {
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
            if (found)
                return 0; // two devices: not the one of ours alone
            found = id;
        }
    }
    return found;
}

// Silence costs SDL's audio thread a wake-up per mixed chunk (about 43 a second). While
// nothing plays, the main thread holds the device's lock, so that the audio thread sleeps in
// it; a play unlocks it after starting its channel, so that the next chunk mixed holds it.
class Rest {
public:
    void setDevice(SDL_AudioDeviceID id) { m_device = id; }
    void begin()
    {
        if (!m_device || m_resting || Mix_Playing(-1) != 0)
            return;
        SDL_LockAudioDevice(m_device);
        m_resting = true;
    }
    void end()
    {
        if (!m_resting)
            return;
        m_resting = false;
        SDL_UnlockAudioDevice(m_device);
    }

private:
    SDL_AudioDeviceID m_device = 0;
    bool m_resting = false;
};

// ALSA writes each failed step of opening a missing card to stderr itself; a game without a
// sound card runs silent, and says so in one debug line instead.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

std::unique_ptr<SoundDevice> noDevice(const char* step)
{
    debugOutput(std::string("no sound device, the game runs silent: ") + step + ": " + SDL_GetError() + "\n");
    return nullptr;
}

// SDL's sample format for a file's format record; 0 when it has none.
SDL_AudioFormat sdlFormatOf(const AudioFormat& f)
{
    if (f.formatTag == 1 && f.bitsPerSample == 8)
        return AUDIO_U8;
    if (f.formatTag == 1 && f.bitsPerSample == 16)
        return AUDIO_S16LSB;
    if (f.formatTag == 1 && f.bitsPerSample == 32)
        return AUDIO_S32LSB;
    if (f.formatTag == 3 && f.bitsPerSample == 32)
        return AUDIO_F32LSB;
    return 0;
}

class SdlSoundBuffer : public SoundBuffer {
public:
    SdlSoundBuffer(Rest& rest, int channel, std::vector<uint8_t> samples)
        : m_rest(rest), m_channel(channel), m_samples(std::move(samples)),
          m_empty(m_samples.empty())
    {
        // An empty sound still gets a chunk (of silence), so that it plays as nothing.
        if (m_empty)
            m_samples.assign(4, 0);
        // The chunk only points at our samples; QuickLoad never frees them.
        m_chunk = Mix_QuickLoad_RAW(m_samples.data(), Uint32(m_samples.size()));
    }
    ~SdlSoundBuffer() override
    {
        Mix_HaltChannel(m_channel);
        if (m_chunk)
            Mix_FreeChunk(m_chunk);
    }
    bool valid() const { return m_chunk != nullptr; }

    void play(bool loop) override
    {
        // The device's lock is recursive: the mixer takes it again while we hold it.
        Mix_HaltChannel(m_channel);
        if (!m_empty) {
            Mix_PlayChannel(m_channel, m_chunk, loop ? -1 : 0);
            m_rest.end();
        }
    }
    void stop() override { Mix_HaltChannel(m_channel); }
    bool isPlaying() const override { return Mix_Playing(m_channel) != 0; }

private:
    Rest& m_rest;
    int m_channel;
    std::vector<uint8_t> m_samples;
    bool m_empty;
    Mix_Chunk* m_chunk = nullptr;
};

// The master volume covers every channel, also those allocated later.
void applyMute(bool muted)
{
    if (g_deviceOpen)
        Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

class SdlSoundDevice : public SoundDevice {
public:
    static std::unique_ptr<SoundDevice> open()
    {
        if (g_deviceOpen)
            return nullptr;
        // SDL would otherwise take over SIGINT and SIGTERM, and Ctrl-C would no longer end us.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        snd_lib_error_set_handler(quietAlsa);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return noDevice("audio");
        if (Mix_OpenAudio(kMixFrequency, AUDIO_S16SYS, kMixChannels, kMixChunkFrames) != 0) {
            std::unique_ptr<SoundDevice> none = noDevice("mixer");
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return none;
        }
        auto device = std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice);
        Mix_QuerySpec(&device->m_frequency, &device->m_format, &device->m_channels);
        Mix_AllocateChannels(0);
        if (driverMayRest())
            device->m_rest.setDevice(mixerDevice());
        g_deviceOpen = true;
        applyMute(soundMuted());
        return device;
    }

    ~SdlSoundDevice() override
    {
        m_rest.end(); // closing waits for the audio thread, which must not sleep in our lock
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_deviceOpen = false;
    }

    std::unique_ptr<SoundBuffer> createBuffer(const AudioFormat& format, const uint8_t* samples,
                                              size_t size) override
    {
        const SDL_AudioFormat from = sdlFormatOf(format);
        if (from == 0 || format.channels == 0 || format.channels > 8 || format.samplesPerSec == 0
            || format.blockAlign != format.channels * (format.bitsPerSample / 8))
            return nullptr;
        size -= size % format.blockAlign; // whole frames only
        if (size > size_t(INT32_MAX) / 8)
            return nullptr;

        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, from, Uint8(format.channels),
                                            int(format.samplesPerSec), m_format,
                                            Uint8(m_channels), m_frequency);
        if (built < 0)
            return nullptr;
        std::vector<uint8_t> converted;
        if (built == 0) {
            converted.assign(samples, samples + size);
        } else {
            cvt.len = int(size);
            converted.assign(size * size_t(cvt.len_mult), 0);
            if (size)
                std::memcpy(converted.data(), samples, size);
            cvt.buf = converted.data();
            if (SDL_ConvertAudio(&cvt) != 0)
                return nullptr;
            converted.resize(size_t(cvt.len_cvt));
        }
        const int channel = m_nextChannel++;
        if (Mix_AllocateChannels(-1) < m_nextChannel)
            Mix_AllocateChannels(m_nextChannel);
        auto buffer = std::make_unique<SdlSoundBuffer>(m_rest, channel, std::move(converted));
        if (!buffer->valid())
            return nullptr;
        return buffer;
    }

    void rest() override { m_rest.begin(); }

private:
    SdlSoundDevice() = default;

    Rest m_rest;
    int m_frequency = 0;
    Uint16 m_format = 0;
    int m_channels = 0;
    int m_nextChannel = 0;
};

} // namespace

void installSdlSoundDevice()
{
    setSoundDeviceFactory([] { return SdlSoundDevice::open(); });
    setSoundMuteAction(applyMute);
}

} // namespace platform
