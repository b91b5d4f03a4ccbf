// Writes seed inputs for the media fuzz targets into DIR/bmp, DIR/wav and DIR/archive: a
// small valid sheet, a small valid sound and an archive of both, and, when asset files are
// given, an archive of those (entry names are the files' names).
//   media_seeds DIR [FILE...]
#include "app/casset_archive.h"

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
        assets.emplace_back(std::filesystem::path(argv[i]).filename().string(),
                            Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    if (!assets.empty())
        ok = ok && write(dir / "archive" / "assets.pack", archive(assets));
    return ok ? 0 : 1;
}
