#include "game/test_assets.h"

#include "media/media_fixtures.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace gametest {
namespace {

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
    constexpr int kWidth = 400;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>(1 + (x + y) % 255);
    std::vector<mediatest::Rgb> colours(256);
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = {static_cast<uint8_t>(i / 2), static_cast<uint8_t>(255 - i),
                              static_cast<uint8_t>(i)};
    writeFile(path, mediatest::makeBmp8(kWidth, height, pixels, colours));
}

void WriteTestWave(const std::string& path, int samples)
{
    writeFile(path, mediatest::makeWave(1, 1, 22050, 8,
                                        std::vector<uint8_t>(static_cast<size_t>(samples), 128)));
}

TestAssetFolder::TestAssetFolder() : m_folder(std::make_unique<mediatest::TempDir>())
{
    for (const SheetSize& s : kSheetSizes) {
        const std::string path = (m_folder->path() / s.name).string();
        WriteTestSheet(path, s.height);
        m_paths[s.name] = path;
    }
    for (const SoundSize& s : kSoundSizes) {
        const std::string path = (m_folder->path() / s.name).string();
        WriteTestWave(path, s.samples);
        m_paths[s.name] = path;
    }
}

TestAssetFolder::~TestAssetFolder() = default;

} // namespace gametest
