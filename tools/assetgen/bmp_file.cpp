// bmp_file.cpp -- BMP encoding and decoding for the generator.
#include "bmp_file.h"

#include <fstream>
#include <iterator>

namespace assetgen {
namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (static_cast<uint32_t>(in[at + 3]) << 24);
}

uint16_t get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint16_t>(in[at] | (in[at + 1] << 8));
}

// Both headers; the colour table and rows follow.
void putHeaders(std::vector<uint8_t>& out, int width, int height, int bits, int colours,
                uint32_t rowBytes) {
    const uint32_t dataOffset = kFileHeaderSize + kInfoHeaderSize + 4 * colours;
    const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
    out.push_back('B');
    out.push_back('M');
    put32(out, dataOffset + imageSize);
    put32(out, 0);
    put32(out, dataOffset);
    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(width));
    put32(out, static_cast<uint32_t>(height)); // positive: bottom row first
    put16(out, 1);
    put16(out, static_cast<uint32_t>(bits));
    put32(out, 0); // no compression
    put32(out, imageSize);
    put32(out, 2835); // 72 dpi
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(colours));
    put32(out, 0);
}

template <size_t N>
void putTable(std::vector<uint8_t>& out, const std::array<Rgb, N>& table) {
    for (const Rgb& c : table) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
}

} // namespace

std::vector<uint8_t> encodeBmp8(const IndexedImage& image, const std::array<Rgb, 256>& table) {
    const uint32_t rowBytes = (static_cast<uint32_t>(image.width) + 3) & ~3u;
    std::vector<uint8_t> out;
    putHeaders(out, image.width, image.height, 8, 256, rowBytes);
    putTable(out, table);
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            out.push_back(image.at(x, y));
        }
        for (uint32_t pad = image.width; pad < rowBytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

std::vector<uint8_t> encodeBmp4(const IndexedImage& image, const std::array<Rgb, 16>& table) {
    const uint32_t rowBytes = ((static_cast<uint32_t>(image.width) + 1) / 2 + 3) & ~3u;
    std::vector<uint8_t> out;
    putHeaders(out, image.width, image.height, 4, 16, rowBytes);
    putTable(out, table);
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            const uint8_t v = image.at(x, y) & 0x0F;
            row[x / 2] |= (x % 2 == 0) ? static_cast<uint8_t>(v << 4) : v;
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

bool decodeBmp8(const std::vector<uint8_t>& bytes, IndexedImage& image,
                std::array<Rgb, 256>& table, std::string& reason) {
    constexpr size_t kRows = kFileHeaderSize + kInfoHeaderSize + 1024;
    if (bytes.size() < kRows || bytes[0] != 'B' || bytes[1] != 'M') {
        reason = "not a BMP file";
        return false;
    }
    const int32_t width = static_cast<int32_t>(get32(bytes, 18));
    const int32_t height = static_cast<int32_t>(get32(bytes, 22));
    if (get16(bytes, 28) != 8 || width <= 0 || height <= 0 || get32(bytes, 10) != kRows) {
        reason = "not an 8-bit bottom-up BMP with rows at byte 1078";
        return false;
    }
    const size_t rowBytes = (static_cast<size_t>(width) + 3) & ~size_t{3};
    if (bytes.size() < kRows + rowBytes * height) {
        reason = "short pixel data";
        return false;
    }
    for (int i = 0; i < 256; ++i) {
        const size_t at = kFileHeaderSize + kInfoHeaderSize + 4 * i;
        table[i] = {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const size_t row = kRows + rowBytes * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            image.at(x, y) = bytes[row + x];
        }
    }
    return true;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace assetgen
