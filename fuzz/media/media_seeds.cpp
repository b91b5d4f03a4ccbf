// Writes seed inputs for the media fuzz targets into DIR/bmp, DIR/wav and DIR/archive: a
// small valid sheet, a small valid sound and an archive of both, and, when asset files are
// given, small cuts of those (a sheet's corner with its own header and colours, a sound's
// first samples) and an archive of the cuts (entry names are the files' names). Seeds stay
// small so that the targets run thousands of inputs a second.
//   media_seeds DIR [FILE...]
#include "app/casset_archive.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

Bytes tinySheet()
{
    constexpr int w = 8, h = 4;
    Bytes b = {'B', 'M'};
    put32(b, 1078 + w * h);
    put32(b, 0);
    put32(b, 1078);
    put32(b, 40);
    put32(b, w);
    put32(b, h);
    put16(b, 1);
    put16(b, 8);
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    for (int i = 0; i < 256; ++i)
        put32(b, uint32_t(i * 0x010203));
    for (int i = 0; i < w * h; ++i)
        b.push_back(uint8_t(i * 7));
    return b;
}

Bytes tinySound()
{
    Bytes b = {'R', 'I', 'F', 'F'};
    put32(b, 4 + 24 + 8 + 16);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, 22050);
    put32(b, 22050);
    put16(b, 1);
    put16(b, 8);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, 16);
    for (int i = 0; i < 16; ++i)
        b.push_back(uint8_t(128 + i));
    return b;
}

Bytes archive(const std::vector<std::pair<std::string, Bytes>>& entries)
{
    Bytes out;
    put32(out, kArchiveMagic);
    put32(out, uint32_t(entries.size()));
    for (const auto& [name, data] : entries) {
        put32(out, kArchiveEntryMagic);
        put32(out, uint32_t(name.size()));
        put32(out, uint32_t(data.size()));
        out.insert(out.end(), name.begin(), name.end());
    }
    for (const auto& e : entries)
        out.insert(out.end(), e.second.begin(), e.second.end());
    return out;
}

uint32_t get32(const Bytes& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

void set32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kCutWidth = 32;
constexpr uint32_t kCutHeight = 16;
constexpr uint32_t kCutSamples = 256;

// The bottom-left corner of an 8-bit uncompressed sheet, with the file's own headers and
// colours; other sheets only when they are small already. Empty when there is no cut.
Bytes cutSheet(const Bytes& file)
{
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return {};
    const uint32_t offset = get32(file, 10);
    const auto width = int32_t(get32(file, 18));
    const auto height = int32_t(get32(file, 22));
    const uint16_t bits = uint16_t(file[28] | file[29] << 8);
    if (bits != 8 || get32(file, 30) != 0 || width <= 0 || height <= 0 || offset > file.size())
        return file.size() <= 4096 ? file : Bytes{};
    const uint32_t stride = (uint32_t(width) + 3) & ~3u;
    const uint32_t w = std::min(uint32_t(width), kCutWidth);
    const uint32_t h = std::min(uint32_t(height), kCutHeight);
    const uint32_t cutStride = (w + 3) & ~3u;
    if (offset + size_t(stride) * h > file.size())
        return {};
    Bytes cut(file.begin(), file.begin() + offset);
    for (uint32_t y = 0; y < h; ++y) {
        const auto row = file.begin() + offset + size_t(y) * stride;
        cut.insert(cut.end(), row, row + w);
        cut.insert(cut.end(), cutStride - w, 0);
    }
    set32(cut, 2, uint32_t(cut.size()));
    set32(cut, 18, w);
    set32(cut, 22, h);
    set32(cut, 34, cutStride * h);
    return cut;
}

// The sound with its "data" chunk cut to its first samples. Empty when it is not RIFF WAVE.
Bytes cutSound(const Bytes& file)
{
    if (file.size() < 12 || get32(file, 0) != 0x46464952 || get32(file, 8) != 0x45564157)
        return {};
    for (size_t at = 12; at + 8 <= file.size();) {
        const uint32_t size = get32(file, at + 4);
        if (get32(file, at) == 0x61746164) { // "data"
            const uint32_t kept = std::min({size, kCutSamples, uint32_t(file.size() - at - 8)});
            Bytes cut(file.begin(), file.begin() + at + 8 + kept);
            set32(cut, at + 4, kept);
            set32(cut, 4, uint32_t(cut.size() - 8));
            return cut;
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

bool write(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: media_seeds DIR [FILE...]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    bool ok = write(dir / "bmp" / "tiny.bmp", tinySheet()) && write(dir / "wav" / "tiny.wav", tinySound())
        && write(dir / "archive" / "tiny.pack", archive({{"tiny.bmp", tinySheet()}, {"Tiny.WAV", tinySound()}}))
        && write(dir / "archive" / "empty.pack", archive({}));
    std::vector<std::pair<std::string, Bytes>> assets;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "media_seeds: cannot read %s\n", argv[i]);
            return 1;
        }
        const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const std::string name = std::filesystem::path(argv[i]).filename().string();
        const bool sheet = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
        const Bytes cut = sheet ? cutSheet(file) : cutSound(file);
        if (cut.empty())
            continue;
        ok = ok && write(dir / (sheet ? "bmp" : "wav") / name, cut);
        assets.emplace_back(name, cut);
    }
    if (!assets.empty())
        ok = ok && write(dir / "archive" / "assets.pack", archive(assets));
    return ok ? 0 : 1;
}
