// asset_files.cpp -- asset file reading for the tests.
#include "asset_files.h"

#include <QDir>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace assettest {

std::vector<uint8_t> resourceBytes(const std::string& relativePath) {
    std::ifstream in(std::string(MG_RESOURCE_DIR) + "/" + relativePath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

Sheet readSheet(const std::string& name) {
    Sheet s;
    s.name = name;
    const std::vector<uint8_t> b = resourceBytes("assets/" + name);
    s.fileSize = b.size();
    if (b.size() < 1078) return s;
    s.dataOffset = le32(b, 10);
    s.width = static_cast<int32_t>(le32(b, 18));
    s.height = static_cast<int32_t>(le32(b, 22));
    s.bitCount = le16(b, 28);
    for (int i = 0; i < 256; ++i) {
        const size_t e = 54 + 4 * i;
        s.table[i] = (uint32_t(b[e + 2]) << 16) | (uint32_t(b[e + 1]) << 8) | b[e];
    }
    if (s.width <= 0 || s.height <= 0 || b.size() < 1078 + size_t(s.width) * s.height) return s;
    s.pixels.resize(size_t(s.width) * s.height);
    for (int y = 0; y < s.height; ++y) {
        // Bottom row first.
        const size_t row = 1078 + size_t(s.height - 1 - y) * s.width;
        std::copy(b.begin() + long(row), b.begin() + long(row + s.width), s.pixels.begin() + long(size_t(y) * s.width));
    }
    return s;
}

QImage sheetPicture(const Sheet& sheet) {
    QImage out(sheet.width, sheet.height, QImage::Format_ARGB32);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const uint8_t i = sheet.at(x, y);
            out.setPixel(x, y, i == 0 ? 0u : (0xFF000000u | sheet.table[i]));
        }
    }
    return out;
}

std::string writeFailurePicture(const std::string& name, const QImage& picture) {
    const char* dir = std::getenv("MG_TEST_OUTPUT");
    const QString base = QString::fromLocal8Bit(dir ? dir : ".");
    QDir().mkpath(base);
    const QString path = base + "/" + QString::fromStdString(name) + ".png";
    picture.save(path, "PNG");
    return path.toStdString();
}

} // namespace assettest
