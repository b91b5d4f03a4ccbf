#include "media/sound.h"

#include "framework/mg_services.h"
#include "media/file_bytes.h"
#include "media/wave_reader.h"
#include "platform/program_resource.h"
#include "platform/sound_device.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr size_t kSoundNameSize = 260;
constexpr size_t kPlainWaveHeader = 44; // a WAV image with nothing between "fmt " and "data"

struct SoundObject {
    int inUse = 0;
    std::string name;
    std::unique_ptr<platform::SoundBuffer> buffer;
};

std::unique_ptr<platform::SoundDevice> g_device;
int g_available = 0;
SoundObject g_sounds[kSoundObjectCount];

bool validIndex(int index) { return index >= 0 && index < kSoundObjectCount; }

platform::AudioFormat toAudioFormat(const MgWaveFormat& f)
{
    return {f.formatTag, f.channels, f.samplesPerSec, f.avgBytesPerSec,
            f.blockAlign, f.bitsPerSample, f.extra};
}

// A program resource taken as a plain 44-byte-header WAV image: the format record at byte 20,
// the sample size at byte 40, the samples from byte 44. False when the image is too short
// for what it claims.
bool readResourceWave(const std::vector<uint8_t>& image, uint32_t* size, MgWaveFormat* format,
                      const uint8_t** samples)
{
    if (image.size() < kPlainWaveHeader)
        return false;
    *format = MgWaveFormat{};
    klSoundReadFormatFields(image.data() + 20, format);
    *size = mgLe32(image.data() + 40);
    if (*size > image.size() - kPlainWaveHeader)
        return false;
    *samples = image.data() + kPlainWaveHeader;
    return true;
}

} // namespace

int klSoundInit()
{
    if (g_device)
        klSoundRelease();
    g_device = platform::createSoundDevice();
    if (!g_device) {
        g_available = 0;
        return 0;
    }
    g_available = 1;
    for (SoundObject& s : g_sounds)
        s = SoundObject{};
    return 1;
}

int klSoundLoadObject(const char* name)
{
    if (!g_available)
        return 0;
    int index = 0;
    while (index < kSoundObjectCount && g_sounds[index].inUse)
        ++index;
    if (index == kSoundObjectCount)
        return mgErrorReport("klSoundLoadObject", "Object over flow");
    if (!name)
        name = "";
    if (std::strlen(name) >= kSoundNameSize)
        return mgErrorReport("klSoundLoadObject", "filename or resource name buffer over flow");

    uint32_t size = 0;
    MgWaveFormat format;
    std::vector<uint8_t> data;
    std::vector<uint8_t> resource;
    const uint8_t* samples = nullptr;
    if (klSoundReadWave(name, &size, &format, &data) == 0) {
        samples = data.data();
    } else {
        if (!platform::readProgramResource("WAVE", name, &resource)
            && !platform::readProgramResource("RCDATA", name, &resource))
            return mgErrorReport("klSoundLoadObject", "not found wave resource");
        if (!readResourceWave(resource, &size, &format, &samples))
            return mgErrorReport("klSoundLoadObject", "can't create sound buffer");
    }
    auto buffer = g_device->createBuffer(toAudioFormat(format), samples, size);
    if (!buffer)
        return mgErrorReport("klSoundLoadObject", "can't create sound buffer");
    SoundObject& entry = g_sounds[index];
    entry.inUse = 1;
    entry.name = name;
    entry.buffer = std::move(buffer);
    return index;
}

void klSoundPlay(int index, int loop)
{
    if (!g_available || !validIndex(index) || !g_sounds[index].buffer)
        return;
    g_sounds[index].buffer->play(loop != 0);
}

void klSoundStop(int index)
{
    if (!g_available || !validIndex(index) || !g_sounds[index].buffer)
        return;
    g_sounds[index].buffer->stop();
}

void klSoundRest()
{
    if (g_device)
        g_device->rest();
}

int klSoundRelease()
{
    if (g_available) {
        for (SoundObject& s : g_sounds) {
            if (s.inUse && s.buffer) {
                s.buffer->stop();
                s.buffer.reset();
            }
        }
    }
    // Buffers go before their device.
    for (SoundObject& s : g_sounds)
        s.buffer.reset();
    g_device.reset();
    g_available = 0;
    return 1;
}
