#include "media/media_fixtures.h"

#include "platform/surface.h"
#include "platform/system_palette.h"

#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace mediatest {

void putLe16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

void putLe32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<Rgb> sheetColours()
{
    std::vector<Rgb> c(256);
    for (int i = 0; i < 256; ++i)
        c[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t((i * 7) & 255)};
    for (int i = 1; i <= 9; ++i)
        c[size_t(i)] = {};
    for (int i = 246; i <= 255; ++i)
        c[size_t(i)] = {};
    return c;
}

static std::vector<uint8_t> bmpHeaders(int width, int height, uint16_t bits, size_t dataOffset,
                                       size_t imageSize)
{
    std::vector<uint8_t> b(dataOffset, 0);
    b[0] = 'B';
    b[1] = 'M';
    putLe32(b, 2, uint32_t(dataOffset + imageSize));
    putLe32(b, 10, uint32_t(dataOffset));
    putLe32(b, 14, 40);
    putLe32(b, 18, uint32_t(width));
    putLe32(b, 22, uint32_t(height));
    putLe16(b, 26, 1);
    putLe16(b, 28, bits);
    putLe32(b, 30, 0);
    putLe32(b, 34, uint32_t(imageSize));
    return b;
}

std::vector<uint8_t> makeBmp8(int width, int height, const std::vector<uint8_t>& pixels,
                              const std::vector<Rgb>& colours)
{
    const size_t stride = (size_t(width) + 3) & ~size_t(3);
    std::vector<uint8_t> b = bmpHeaders(width, height, 8, 1078, stride * size_t(height));
    for (int i = 0; i < 256; ++i) {
        b[54 + 4 * size_t(i) + 0] = colours[size_t(i)].b;
        b[54 + 4 * size_t(i) + 1] = colours[size_t(i)].g;
        b[54 + 4 * size_t(i) + 2] = colours[size_t(i)].r;
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            b.push_back(pixels[size_t(y) * size_t(width) + size_t(x)]);
        for (size_t p = size_t(width); p < stride; ++p)
            b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> makeBmp24(int width, int height, const std::vector<uint32_t>& rgb)
{
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> b = bmpHeaders(width, height, 24, 54, stride * size_t(height));
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = rgb[size_t(y) * size_t(width) + size_t(x)];
            b.push_back(uint8_t(v));
            b.push_back(uint8_t(v >> 8));
            b.push_back(uint8_t(v >> 16));
        }
        for (size_t p = size_t(width) * 3; p < stride; ++p)
            b.push_back(0);
    }
    return b;
}

std::vector<uint8_t> makeWave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                              const std::vector<uint8_t>& samples,
                              const std::vector<uint8_t>& extra, bool dataFirst)
{
    std::vector<uint8_t> fmt(16, 0);
    putLe16(fmt, 0, tag);
    putLe16(fmt, 2, channels);
    putLe32(fmt, 4, rate);
    const uint16_t align = uint16_t(channels * (bits / 8));
    putLe32(fmt, 8, rate * align);
    putLe16(fmt, 12, align);
    putLe16(fmt, 14, bits);
    if (tag != 1) {
        fmt.push_back(uint8_t(extra.size()));
        fmt.push_back(uint8_t(extra.size() >> 8));
        fmt.insert(fmt.end(), extra.begin(), extra.end());
    }
    auto chunk = [](const char* id, const std::vector<uint8_t>& body) {
        std::vector<uint8_t> c(id, id + 4);
        c.resize(8);
        putLe32(c, 4, uint32_t(body.size()));
        c.insert(c.end(), body.begin(), body.end());
        if (body.size() & 1)
            c.push_back(0);
        return c;
    };
    const std::vector<uint8_t> f = chunk("fmt ", fmt), d = chunk("data", samples);
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    const auto& first = dataFirst ? d : f;
    const auto& second = dataFirst ? f : d;
    w.insert(w.end(), first.begin(), first.end());
    w.insert(w.end(), second.begin(), second.end());
    putLe32(w, 4, uint32_t(w.size() - 8));
    return w;
}

TempDir::TempDir()
{
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("mgtest-" + std::to_string(rd()));
        if (std::filesystem::create_directory(m_path))
            break;
    }
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    const auto p = m_path / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
}

static std::string outputPath(const std::string& name)
{
    const char* dir = std::getenv("MG_TEST_OUTPUT");
    std::filesystem::path base = dir && *dir ? dir : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    return (base / (name + ".png")).string();
}

static std::string describe(int x, int y, uint32_t want, uint32_t got, const std::string& file)
{
    char text[200];
    std::snprintf(text, sizeof text, "pixel (%d, %d): expected 0x%08X, actual 0x%08X", x, y,
                  want, got);
    return std::string(text) + "; actual picture written to " + file;
}

std::string compareSurface(const platform::Surface& actual,
                           const std::function<uint32_t(int, int)>& expected,
                           const std::string& name)
{
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const uint32_t want = expected(x, y), got = actual.pixel(x, y);
            if (want == got)
                continue;
            std::vector<uint32_t> argb(size_t(actual.width()) * size_t(actual.height()));
            platform::convertToArgb(actual, argb.data(), actual.width(),
                                    platform::systemPalette().argb());
            QImage image(reinterpret_cast<const uchar*>(argb.data()), actual.width(),
                         actual.height(), actual.width() * 4, QImage::Format_ARGB32);
            const std::string file = outputPath(name);
            image.save(QString::fromStdString(file));
            return describe(x, y, want, got, file);
        }
    }
    return {};
}

std::string comparePicture(const std::vector<uint32_t>& actual, int width, int height,
                           const std::function<uint32_t(int, int)>& expected,
                           const std::string& name)
{
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t want = expected(x, y), got = actual[size_t(y) * size_t(width) + size_t(x)];
            if (want == got)
                continue;
            QImage image(reinterpret_cast<const uchar*>(actual.data()), width, height, width * 4,
                         QImage::Format_ARGB32);
            const std::string file = outputPath(name);
            image.save(QString::fromStdString(file));
            return describe(x, y, want, got, file);
        }
    }
    return {};
}

} // namespace mediatest
