// bmp_file.h -- writes the BMP files of the game: 8-bit sheets (rows right after the
// 256-entry colour table, bottom row first) and 16-colour (4-bit) UI pictures; reads the
// 8-bit ones back for the generator's own checks. The only code here that knows BMP bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

// Indexed picture: width x height indices, top row first.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The bytes of an 8-bit BMP with a 256-entry table; rows padded to 4 bytes (none at 400).
std::vector<uint8_t> encodeBmp8(const IndexedImage& image, const std::array<Rgb, 256>& table);

// The bytes of a 4-bit BMP; indices must be below 16.
std::vector<uint8_t> encodeBmp4(const IndexedImage& image, const std::array<Rgb, 16>& table);

// Reads an 8-bit BMP written by encodeBmp8. False with a reason when it is not one.
bool decodeBmp8(const std::vector<uint8_t>& bytes, IndexedImage& image,
                std::array<Rgb, 256>& table, std::string& reason);

// Whole-file helpers; false when the file cannot be read or written.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool readFile(const std::string& path, std::vector<uint8_t>& bytes);

} // namespace assetgen
