#include "game/test_assets.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace gametest {
namespace {

void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

std::string SoundNameForSize(size_t samples)
{
    for (const SoundSize& s : kSoundSizes)
        if (static_cast<size_t>(s.samples) == samples)
            return s.name;
    return "?";
}

void WriteTestSheet(const std::string& path, int height)
{
    constexpr int kWidth = 400; // rows need no padding
    constexpr uint32_t kHeaderSize = 14 + 40 + 256 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, kHeaderSize + kWidth * height);
    put32(out, 0);
    put32(out, kHeaderSize);
    put32(out, 40);
    put32(out, kWidth);
    put32(out, static_cast<uint32_t>(height)); // bottom-up
    put16(out, 1);
    put16(out, 8);
    put32(out, 0); // uncompressed
    put32(out, kWidth * height);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 256);
    put32(out, 0);
    for (int i = 0; i < 256; ++i) {
        out.push_back(static_cast<uint8_t>(i));       // blue
        out.push_back(static_cast<uint8_t>(255 - i)); // green
        out.push_back(static_cast<uint8_t>(i / 2));   // red
        out.push_back(0);
    }
    for (int row = height - 1; row >= 0; --row)
        for (int x = 0; x < kWidth; ++x)
            out.push_back(static_cast<uint8_t>(1 + (x + row) % 255));
    writeFile(path, out);
}

void WriteTestWave(const std::string& path, int samples)
{
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 4 + 8 + 16 + 8 + static_cast<uint32_t>(samples));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1);     // PCM
    put16(out, 1);     // mono
    put32(out, 22050);
    put32(out, 22050);
    put16(out, 1);
    put16(out, 8);
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(samples));
    out.insert(out.end(), static_cast<size_t>(samples), 128);
    writeFile(path, out);
}

TestAssetFolder::TestAssetFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "rodeo-assets-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_dir = pattern;
    for (const SheetSize& s : kSheetSizes) {
        const std::string path = m_dir + "/" + s.name;
        WriteTestSheet(path, s.height);
        m_paths[s.name] = path;
    }
    for (const SoundSize& s : kSoundSizes) {
        const std::string path = m_dir + "/" + s.name;
        WriteTestWave(path, s.samples);
        m_paths[s.name] = path;
    }
}

TestAssetFolder::~TestAssetFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

} // namespace gametest
