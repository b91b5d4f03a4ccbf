#include "media/wave_reader.h"

#include "media/file_bytes.h"

#include <algorithm>
#include <cstring>

namespace {

struct Chunk {
    size_t body = 0; // offset of the chunk's contents
    uint32_t size = 0;
};

bool idIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Finds the first chunk `id` among the chunks from `begin` to `end`; each chunk must lie
// inside that range, and odd sizes are followed by a pad byte.
bool findChunk(const uint8_t* bytes, size_t begin, size_t end, const char* id, Chunk* out)
{
    size_t at = begin;
    while (end - at >= 8) {
        const uint32_t size = mgLe32(bytes + at + 4);
        if (size > end - at - 8)
            return false; // a chunk that runs past its container: damaged
        if (idIs(bytes + at, id)) {
            *out = {at + 8, size};
            return true;
        }
        at += 8 + size_t(size) + (size & 1);
        if (at > end)
            return false;
    }
    return false;
}

int fail(uint32_t* size, MgWaveFormat* format, std::vector<uint8_t>* data)
{
    *size = 0;
    *format = MgWaveFormat{};
    data->clear();
    return 1;
}

} // namespace

void klSoundReadFormatFields(const uint8_t* f, MgWaveFormat* format)
{
    format->formatTag = mgLe16(f + 0);
    format->channels = mgLe16(f + 2);
    format->samplesPerSec = mgLe32(f + 4);
    format->avgBytesPerSec = mgLe32(f + 8);
    format->blockAlign = mgLe16(f + 12);
    format->bitsPerSample = mgLe16(f + 14);
}

int klSoundParseWave(const uint8_t* bytes, size_t length, uint32_t* size, MgWaveFormat* format,
                     std::vector<uint8_t>* data)
{
    fail(size, format, data);
    if (!bytes || length < 12 || !idIs(bytes, "RIFF") || !idIs(bytes + 8, "WAVE"))
        return 1;
    const uint32_t riffSize = mgLe32(bytes + 4);
    if (riffSize < 4)
        return 1;
    // Writers that stopped early or padded their header leave a RIFF size past the end of the
    // file: its chunks are read as far as the file holds them, and each must still fit.
    const size_t riffEnd = std::min(8 + size_t(riffSize), length);

    Chunk fmt;
    if (!findChunk(bytes, 12, riffEnd, "fmt ", &fmt) || fmt.size < 16)
        return 1;
    const uint8_t* f = bytes + fmt.body;
    klSoundReadFormatFields(f, format);
    if (format->formatTag != 1 && fmt.size >= 18) {
        // Other formats carry a count of extra format bytes; they must lie inside the chunk.
        // A 16-byte record (as some writers give for float samples) has none.
        const uint16_t extraSize = mgLe16(f + 16);
        if (size_t(extraSize) > fmt.size - 18)
            return fail(size, format, data);
        format->extra.assign(f + 18, f + 18 + extraSize);
    }

    // The data chunk is looked for from the start again, so it may come before "fmt ".
    Chunk samples;
    if (!findChunk(bytes, 12, riffEnd, "data", &samples))
        return fail(size, format, data);
    data->assign(bytes + samples.body, bytes + samples.body + samples.size);
    *size = samples.size;
    return 0;
}

int klSoundReadWave(const char* path, uint32_t* size, MgWaveFormat* format,
                    std::vector<uint8_t>* data)
{
    std::vector<uint8_t> bytes;
    if (!mgReadFileBytes(path, kWaveMaxFileSize, &bytes))
        return fail(size, format, data);
    return klSoundParseWave(bytes.data(), bytes.size(), size, format, data);
}
