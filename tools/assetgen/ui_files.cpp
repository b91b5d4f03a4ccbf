// ui_files.cpp -- 16-colour quantising, BMP and PNG writing and the UI contact sheet.
#include "ui_files.h"

#include "bmp_file.h"
#include "paint_kit.h"
#include "shared_palette.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <limits>
#include <map>

namespace assetgen {
namespace {

constexpr Rgb kMagenta{255, 0, 255};

std::string bitmapPath(const std::string& resources, const UiPicture& pic) {
    return resources + "/" + (pic.icon ? "icons/" : "bitmaps/") + pic.name;
}

// The picture's own 16 colours: the key (keyed pictures) and black first, then the median
// cut of everything else.
void quantise16(const UiPicture& pic, IndexedImage& out, std::array<Rgb, 16>& table) {
    const QImage art = straightAlpha(pic.image);
    std::vector<Rgb> reserved;
    if (pic.keyed) reserved.push_back(kMagenta);
    reserved.push_back({0, 0, 0});
    std::map<uint32_t, int> counts;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QRgb c = art.pixel(x, y);
            if (pic.keyed && qAlpha(c) < 128) continue;
            ++counts[(qRed(c) << 16) | (qGreen(c) << 8) | qBlue(c)];
        }
    }
    std::vector<std::pair<Rgb, int>> colours;
    for (const auto& [key, n] : counts) {
        const Rgb c{static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
        if (!(c == Rgb{0, 0, 0})) colours.emplace_back(c, n);
    }
    std::vector<Rgb> cut = medianCut(colours, 16 - static_cast<int>(reserved.size()));
    std::vector<Rgb> all = reserved;
    all.insert(all.end(), cut.begin(), cut.end());
    while (all.size() < 16) all.push_back({0, 0, 0});
    std::copy(all.begin(), all.end(), table.begin());

    out.width = art.width();
    out.height = art.height();
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    const int firstArt = pic.keyed ? 1 : 0;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QRgb c = art.pixel(x, y);
            if (pic.keyed && qAlpha(c) < 128) {
                out.at(x, y) = 0;
                continue;
            }
            const Rgb rgb{static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qBlue(c))};
            int best = firstArt, bestDist = std::numeric_limits<int>::max();
            for (int i = firstArt; i < 16; ++i) {
                const int d = colourDistance(table[i], rgb);
                if (d < bestDist) {
                    bestDist = d;
                    best = i;
                }
            }
            out.at(x, y) = static_cast<uint8_t>(best);
        }
    }
}

} // namespace

void writeUiPictures(const std::vector<UiPicture>& pictures, const std::string& resources,
                     std::vector<std::string>& problems) {
    QDir().mkpath(QString::fromStdString(resources + "/bitmaps/en"));
    QDir().mkpath(QString::fromStdString(resources + "/icons"));
    for (const UiPicture& pic : pictures) {
        const std::string path = bitmapPath(resources, pic);
        if (pic.icon) {
            if (!straightAlpha(pic.image).save(QString::fromStdString(path), "PNG")) problems.push_back("cannot write " + path);
            continue;
        }
        IndexedImage indexed;
        std::array<Rgb, 16> table;
        quantise16(pic, indexed, table);
        if (!writeFile(path, encodeBmp4(indexed, table))) {
            problems.push_back("cannot write " + path);
            continue;
        }
        // Read back through Qt, as the program will: size, 16 colours, key only where transparent.
        const QImage back(QString::fromStdString(path));
        if (back.size() != pic.image.size() || back.colorCount() != 16) {
            problems.push_back(path + ": not a 16-colour picture of the right size");
            continue;
        }
        for (int y = 0; y < back.height(); ++y) {
            for (int x = 0; x < back.width(); ++x) {
                const bool key = (back.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
                const bool transparent = pic.keyed && qAlpha(pic.image.pixel(x, y)) < 128;
                if (key != transparent) {
                    problems.push_back(path + ": key colour where the picture is drawn (or the reverse)");
                    y = back.height();
                    break;
                }
            }
        }
    }
}

QImage uiContactSheet(const std::vector<UiPicture>& pictures, const std::string& resources) {
    QImage sheet(760, 660, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 233, 226));
    QPainter p(&sheet);
    int bx = 10, by = 10, x = 10, y = 230;
    for (const UiPicture& pic : pictures) {
        QImage image(QString::fromStdString(bitmapPath(resources, pic)));
        if (pic.keyed) {
            image = image.convertToFormat(QImage::Format_ARGB32);
            for (int yy = 0; yy < image.height(); ++yy)
                for (int xx = 0; xx < image.width(); ++xx)
                    if ((image.pixel(xx, yy) & 0xFFFFFF) == 0xFF00FF) image.setPixel(xx, yy, qRgba(0, 0, 0, 0));
            // Each button at 1x and at 3x, as it looks on the bar and up close.
            p.drawImage(bx, by, image);
            p.drawImage(QRect(bx, by + 30, 72, 72), image);
            bx += 82;
            if (bx > 700) {
                bx = 10;
                by += 110;
            }
            continue;
        }
        if (pic.name == "miron-rodeo.png") image = image.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (x + image.width() > 750) {
            x = 10;
            y += 240;
        }
        p.drawImage(x, y, image);
        x += image.width() + 10;
    }
    return sheet;
}

} // namespace assetgen
