#include "platform/sdl/sdl_sound_device.h"

#include "platform/sound_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

namespace platform {
namespace {

constexpr int kMixFrequency = 44100;
constexpr int kMixChannels = 2;
constexpr int kMixChunkFrames = 1024;

bool g_deviceOpen = false; // SDL_mixer is process-wide: one device at a time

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
    SdlSoundBuffer(int channel, std::vector<uint8_t> samples)
        : m_channel(channel), m_samples(std::move(samples)), m_empty(m_samples.empty())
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
        Mix_HaltChannel(m_channel);
        if (!m_empty)
            Mix_PlayChannel(m_channel, m_chunk, loop ? -1 : 0);
    }
    void stop() override { Mix_HaltChannel(m_channel); }
    bool isPlaying() const override { return Mix_Playing(m_channel) != 0; }

private:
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return nullptr;
        if (Mix_OpenAudio(kMixFrequency, AUDIO_S16SYS, kMixChannels, kMixChunkFrames) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        auto device = std::unique_ptr<SdlSoundDevice>(new SdlSoundDevice);
        Mix_QuerySpec(&device->m_frequency, &device->m_format, &device->m_channels);
        Mix_AllocateChannels(0);
        g_deviceOpen = true;
        applyMute(soundMuted());
        return device;
    }

    ~SdlSoundDevice() override
    {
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
        auto buffer = std::make_unique<SdlSoundBuffer>(channel, std::move(converted));
        if (!buffer->valid())
            return nullptr;
        return buffer;
    }

private:
    SdlSoundDevice() = default;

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
