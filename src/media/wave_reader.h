// wave_reader.h -- the RIFF WAVE reader, klSoundReadWave: a "RIFF" chunk of form "WAVE"
// holding a "fmt " chunk (16 bytes or more) and a "data" chunk, in either order. Every chunk
// size is checked against the chunk that holds it and the file: nothing is read past the end.
// A RIFF size larger than the file is read as far as the file goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr size_t kWaveMaxFileSize = size_t(256) << 20;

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

// Reads a WAV file. 0 on success (size, format and samples set), 1 on failure (all cleared).
int klSoundReadWave(const char* path, uint32_t* size, MgWaveFormat* format,
                    std::vector<uint8_t>* data);

// The 16 fixed bytes of a format record (tag, channels, rate, bytes per second, block
// alignment, bits per sample) into `format`; p must hold 16 bytes.
void klSoundReadFormatFields(const uint8_t* p, MgWaveFormat* format);

// Reads a WAV image in memory. 0 on success (size, format and samples set), 1 on failure
// (all three cleared).
int klSoundParseWave(const uint8_t* bytes, size_t length, uint32_t* size, MgWaveFormat* format,
                     std::vector<uint8_t>* data);
