// wav_file.h -- the game's sound files: RIFF WAVE, PCM, 8-bit unsigned, mono, 22050 Hz.
// Writes them from float samples (-1..1) and reads 16-bit or 8-bit PCM back (the speech
// synthesiser's output, the generator's own checks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

inline constexpr int kSampleRate = 22050;

struct WavFormat {
    int formatTag = 0, channels = 0, sampleRate = 0, bitsPerSample = 0;
};

// 44-byte header and the samples; an odd length gets the RIFF pad byte. Dither is a fixed
// pseudo-random triangle, so the same samples always give the same bytes.
std::vector<uint8_t> encodeWav8(const std::vector<float>& samples);

// Reads a PCM WAV (chunks in any order). Samples come back as floats in -1..1.
bool decodeWav(const std::vector<uint8_t>& bytes, WavFormat& format, std::vector<float>& samples,
               std::string& reason);

} // namespace assetgen
