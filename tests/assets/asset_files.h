// asset_files.h -- reading the committed asset files for the asset tests, the way the game
// reads them: sheets as 8-bit BMPs with rows right after the 1024-byte colour table.
#pragma once

#include <QImage>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assettest {

// Bytes of a file under resources/ (empty when it cannot be read).
std::vector<uint8_t> resourceBytes(const std::string& relativePath);

uint32_t le32(const std::vector<uint8_t>& b, size_t at);
uint16_t le16(const std::vector<uint8_t>& b, size_t at);

struct Sheet {
    std::string name;
    int width = 0, height = 0, bitCount = 0;
    uint32_t dataOffset = 0;
    size_t fileSize = 0;
    std::array<uint32_t, 256> table{}; // 0x00RRGGBB
    std::vector<uint8_t> pixels;       // top row first, width bytes a row
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads resources/assets/<name> as the game's own reader does; pixels stay empty when the
// file is too short for width x height bytes after byte 1078.
Sheet readSheet(const std::string& name);

// The sheet in colour (index 0 transparent), for failure pictures.
QImage sheetPicture(const Sheet& sheet);

// Writes a picture under $MG_TEST_OUTPUT and returns its path for the failure message.
std::string writeFailurePicture(const std::string& name, const QImage& picture);

} // namespace assettest
