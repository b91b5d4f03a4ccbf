// media_fixtures.h -- small inputs built in code for the media tests: 8-bit BMP and WAV images,
// files in a private temporary folder, and the golden-picture comparison that names the first
// differing pixel and writes the actual picture under $MG_TEST_OUTPUT.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class Surface;
}

namespace mediatest {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// A 256-entry colour table: entry i is (i, 255 - i, (i * 7) & 255), entries 1..9 and 246..255
// black, as the game's sheets have them.
std::vector<Rgb> sheetColours();

// An 8-bit, bottom-up BMP of the given pixels (rows top first, `width` bytes each), rows
// padded to four bytes, pixel data at byte 1078.
std::vector<uint8_t> makeBmp8(int width, int height, const std::vector<uint8_t>& topDownPixels,
                              const std::vector<Rgb>& colours);

// A 24-bit BMP (the own reader refuses it) of 0xRRGGBB pixels, rows top first.
std::vector<uint8_t> makeBmp24(int width, int height, const std::vector<uint32_t>& topDownRgb);

// A RIFF WAVE image: "fmt " (16 bytes, plus the extra-size word and extra bytes when the tag
// is not 1) and "data", in that order or with data first.
std::vector<uint8_t> makeWave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                              const std::vector<uint8_t>& samples,
                              const std::vector<uint8_t>& extra = {}, bool dataFirst = false);

void putLe16(std::vector<uint8_t>& b, size_t at, uint16_t v);
void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v);

// A fresh folder under the system temp dir, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const;

private:
    std::filesystem::path m_path;
};

// Compares every pixel of `actual` (raw values) with `expected(x, y)`. On the first
// difference writes the surface as a PNG to $MG_TEST_OUTPUT/<name>.png and returns a message
// naming the pixel, the expected and actual values and the file; "" when all match.
std::string compareSurface(const platform::Surface& actual,
                           const std::function<uint32_t(int x, int y)>& expected,
                           const std::string& name);

// The same for a 0xAARRGGBB picture.
std::string comparePicture(const std::vector<uint32_t>& actual, int width, int height,
                           const std::function<uint32_t(int x, int y)>& expected,
                           const std::string& name);

} // namespace mediatest
