// wav_file.cpp -- WAV encoding and decoding.
#include "wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace assetgen {
namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (uint32_t(in[at + 3]) << 24);
}
uint16_t get16(const std::vector<uint8_t>& in, size_t at) { return uint16_t(in[at] | (in[at + 1] << 8)); }

} // namespace

std::vector<uint8_t> encodeWav8(const std::vector<float>& samples) {
    const uint32_t n = static_cast<uint32_t>(samples.size());
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 36 + n + (n & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, kSampleRate);
    put32(out, kSampleRate);
    put16(out, 1);
    put16(out, 8);
    putTag(out, "data");
    put32(out, n);
    uint32_t state = 0x2545F491u;
    auto noise = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 8) / 16777216.0f;
    };
    for (float s : samples) {
        const float dither = noise() - noise(); // triangular, +-1 step
        const float v = std::clamp(s, -1.0f, 1.0f) * 127.0f + 128.0f + dither * 0.5f;
        out.push_back(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
    }
    if (n & 1) out.push_back(0);
    return out;
}

bool decodeWav(const std::vector<uint8_t>& bytes, WavFormat& format, std::vector<float>& samples,
               std::string& reason) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        reason = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false, haveData = false;
    size_t dataAt = 0, dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        uint32_t size = get32(bytes, at + 4);
        const size_t body = at + 8;
        // Streamed output (a pipe) leaves the sizes at their maximum: take what is there.
        if (size > bytes.size() - body) size = static_cast<uint32_t>(bytes.size() - body);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            format.formatTag = get16(bytes, body);
            format.channels = get16(bytes, body + 2);
            format.sampleRate = static_cast<int>(get32(bytes, body + 4));
            format.bitsPerSample = get16(bytes, body + 14);
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            dataAt = body;
            dataSize = size;
            haveData = true;
        }
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData || format.formatTag != 1 || format.channels != 1) {
        reason = "not mono PCM with fmt and data chunks";
        return false;
    }
    samples.clear();
    if (format.bitsPerSample == 16) {
        for (size_t i = 0; i + 1 < dataSize; i += 2) samples.push_back(int16_t(get16(bytes, dataAt + i)) / 32768.0f);
    } else if (format.bitsPerSample == 8) {
        for (size_t i = 0; i < dataSize; ++i) samples.push_back((bytes[dataAt + i] - 128) / 128.0f);
    } else {
        reason = "neither 8 nor 16 bits per sample";
        return false;
    }
    return true;
}

} // namespace assetgen
