// sound.h -- sound objects: whole WAV files in buffers, named by index 0..99, played from
// their first sample once or looping. Without a sound device everything here is silent.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr int kSoundObjectCount = 100;

// The "fmt " record of a WAV file: the 16 fixed bytes, then the extra bytes.
struct MgWaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra; // cbSize bytes after the fixed part (non-PCM only)
};

// Opens the sound device and empties the table; 1, or 0 when there is no device.
int klSoundInit();

// Loads a sound into the first free entry; its index, or 0 when silent or after a fatal report.
int klSoundLoadObject(const char* name);

// Reads a WAV file. 0 on success (size, format and samples set), 1 on failure (all cleared).
int klSoundReadWave(const char* path, uint32_t* size, MgWaveFormat* format,
                    std::vector<uint8_t>* data);

// Plays from the first sample; loops until stopped when loop is non-zero.
void klSoundPlay(int index, int loop);

// Stops and rewinds.
void klSoundStop(int index);

// Stops and releases every sound and the device. Returns 1.
int klSoundRelease();
