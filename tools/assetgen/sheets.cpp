// sheets.cpp -- sheet assembly, the shared table and the rule checks.
#include "sheets.h"

#include "arena_art.h"
#include "paint_kit.h"
#include "bull_art.h"
#include "parts_art.h"
#include "rider_art.h"
#include "shared_palette.h"
#include "sheet_layout.h"

#include <QPainter>

#include <cmath>
#include <cstdio>

namespace assetgen {
namespace {

Rgb rgbOf(const QColor& c) {
    return {static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

std::string format(const char* fmt, double a = 0, double b = 0, double c = 0, double d = 0) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, fmt, a, b, c, d);
    return buffer;
}

bool anyDrawn(const IndexedImage& image, const SheetRect& r) {
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            if (image.at(x, y) != 0) return true;
        }
    }
    return false;
}

// The point or one of its eight neighbours (inside the rectangle) is drawn.
bool drawnNear(const IndexedImage& image, const SheetRect& r, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int px = x + dx, py = y + dy;
            if (px >= r.left && px < r.right && py >= r.top && py < r.bottom && image.at(px, py) != 0) {
                return true;
            }
        }
    }
    return false;
}

double columnDifference(const IndexedImage& bg, const std::array<Rgb, 256>& t, int xa, int ya, int xb, int yb) {
    double sum = 0;
    for (int y = 0; y < kPanelHeight; ++y) {
        const Rgb a = t[bg.at(xa, ya + y)], b = t[bg.at(xb, yb + y)];
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }
    return sum / kPanelHeight;
}

} // namespace

QImage toImage(const IndexedImage& image, const std::array<Rgb, 256>& table) {
    // Keyed or opaque pixels only: the same values premultiplied or not.
    QImage out(image.width, image.height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width; ++x) {
            const uint8_t i = image.at(x, y);
            line[x] = i == 0 ? qRgba(0, 0, 0, 0) : qRgb(table[i].r, table[i].g, table[i].b);
        }
    }
    return out;
}

Sheets makeSheets(std::vector<std::string>& problems) {
    // Full-colour art first.
    const QImage bgArt = drawBackgroundSheet();

    QImage cowArt = transparentImage(kSheetWidth, kCowHeight);
    std::array<QPointF, 2> nostrils;
    {
        QPainter p(&cowArt);
        for (int k = 0; k < kBullFrameCount; ++k) {
            const BullFrameArt frame = drawBullFrame(k);
            p.drawImage(0, bullFrame(k).top, frame.image);
            if (k < 2) nostrils[k] = frame.nostril;
        }
    }

    QImage mironArt = transparentImage(kSheetWidth, kMironHeight);
    {
        QPainter p(&mironArt);
        // Each picture must fit its rectangle: what falls outside would be cut off.
        int lost = 0;
        auto fits = [&](const char* what, int index) {
            if (lost > 4) {
                problems.push_back(format("miron.bmp: %g pixels of ", lost) + what +
                                   format(" %g do not fit its rectangle", index));
            }
        };
        for (int row = 0; row < 10; ++row) {
            p.drawImage(kRiderFrames[row].x, kRiderFrames[row].y, drawRidingPose(row, &lost));
            fits("riding pose", row);
        }
        for (int k = 0; k < 3; ++k) {
            p.drawImage(kFallRight[k].left, kFallRight[k].top, drawFallFrame(true, k, &lost));
            fits("right fall frame", k);
            p.drawImage(kFallLeft[k].left, kFallLeft[k].top, drawFallFrame(false, k, &lost));
            fits("left fall frame", k);
        }
        p.drawImage(kLieRight.left, kLieRight.top, drawLyingFrame(true, &lost));
        fits("right lying frame", 0);
        p.drawImage(kLieLeft.left, kLieLeft.top, drawLyingFrame(false, &lost));
        fits("left lying frame", 0);
    }

    const QImage partsArt = drawPartsSheet(nostrils);

    // The rope dot must come out of the rope as drawn, before any quantising.
    const Rgb rope = rgbOf(ropeColour());
    for (int y = kRopeDot.top; y < kRopeDot.bottom; ++y) {
        for (int x = kRopeDot.left; x < kRopeDot.right; ++x) {
            const QColor c = QColor::fromRgba(cowArt.pixel(x, y));
            if (c.alpha() < 250 || colourDistance(rgbOf(c), rope) > 2000) {
                problems.push_back(format("cow.bmp: rope dot pixel (%g, %g) is not on the drawn rope", x, y));
            }
        }
    }

    SharedPalette palette;
    palette.build({{&bgArt, 1}, {&cowArt, 3}, {&mironArt, 4}, {&partsArt, 2}},
                  {rope, {255, 255, 255}, {0, 0, 0}, {34, 20, 16}, {46, 22, 12}, {52, 20, 12}});
    Sheets sheets;
    sheets.table = palette.table();
    sheets.bg = palette.quantise(bgArt);
    sheets.cow = palette.quantise(cowArt);
    sheets.miron = palette.quantise(mironArt);
    sheets.parts = palette.quantise(partsArt);
    // Not part of the colour table's making: the English words use the colours of the rest.
    sheets.partsEnglish = palette.quantise(drawPartsSheet(nostrils, Words::English));
    sheets.bgEnglish = palette.quantise(drawBackgroundSheet(true));
    // The dot square is exactly the rope colour, so every copied dot looks alike.
    const uint8_t ropeIndex = palette.nearest(rope);
    for (int y = kRopeDot.top; y < kRopeDot.bottom; ++y) {
        for (int x = kRopeDot.left; x < kRopeDot.right; ++x) {
            sheets.cow.at(x, y) = ropeIndex;
        }
    }
    checkSheets(sheets, problems);
    return sheets;
}

void checkSheets(const Sheets& s, std::vector<std::string>& problems) {
    struct Named {
        const char* name;
        const IndexedImage* image;
        int height;
    };
    const Named all[] = {{"bg.bmp", &s.bg, kBgHeight},
                         {"miron.bmp", &s.miron, kMironHeight},
                         {"cow.bmp", &s.cow, kCowHeight},
                         {"parts.bmp", &s.parts, kPartsHeight},
                         {"en/parts.bmp", &s.partsEnglish, kPartsHeight},
                         {"en/bg.bmp", &s.bgEnglish, kBgHeight}};
    for (const Named& n : all) {
        if (n.image->width != kSheetWidth || n.image->height != n.height) {
            problems.push_back(std::string(n.name) + ": wrong size");
            return;
        }
        for (uint8_t v : n.image->pixels) {
            if (v != 0 && (v < kFirstArtIndex || v > kLastArtIndex)) {
                problems.push_back(std::string(n.name) + ": uses a colour outside 10..245");
                break;
            }
        }
    }
    for (int i = 1; i < 256; ++i) {
        if ((i < kFirstArtIndex || i > kLastArtIndex) && !(s.table[i] == Rgb{0, 0, 0})) {
            problems.push_back(format("colour table entry %g is not black", i));
        }
    }
    for (uint8_t v : s.bg.pixels) {
        if (v == 0) {
            problems.push_back("bg.bmp: has transparent pixels");
            break;
        }
    }
    // The strip joins: each panel's last column against the next panel's first column
    // differs no more than neighbouring columns usually do.
    double inside = 0;
    int samples = 0;
    for (int panel = 0; panel < kPanelCount; ++panel) {
        for (int x = 10; x < kPanelWidth - 1; x += 37) {
            inside += columnDifference(s.bg, s.table, x, panel * kPanelHeight, x + 1, panel * kPanelHeight);
            ++samples;
        }
    }
    inside /= samples;
    for (int panel = 0; panel < kPanelCount; ++panel) {
        const int next = (panel + 1) % kPanelCount;
        const double seam = columnDifference(s.bg, s.table, kPanelWidth - 1, panel * kPanelHeight, 0, next * kPanelHeight);
        if (seam > 2.5 * inside + 4) {
            problems.push_back(format("bg.bmp: seam between panel %g and %g shows (%.1f against %.1f)", panel, next,
                                      seam, inside));
        }
    }
    for (int k = 0; k < kBullFrameCount; ++k) {
        if (!anyDrawn(s.cow, bullFrame(k))) problems.push_back(format("cow.bmp: frame %g is empty", k));
    }
    for (int row = 0; row < 10; ++row) {
        const RiderFrame& f = kRiderFrames[row];
        const SheetRect r{f.x, f.y, f.x + f.width, f.y + f.height};
        if (!anyDrawn(s.miron, r)) problems.push_back(format("miron.bmp: pose %g is empty", row));
        if (!drawnNear(s.miron, r, f.footX, f.footY)) {
            problems.push_back(format("miron.bmp: pose %g has no boot at its foot anchor", row));
        }
        if (!drawnNear(s.miron, r, kRiderHands[row].x, kRiderHands[row].y)) {
            problems.push_back(format("miron.bmp: pose %g has no hand at its rope point", row));
        }
    }
    for (const SheetRect& r : fallFrames()) {
        if (!anyDrawn(s.miron, r)) problems.push_back(format("miron.bmp: fall frame at (%g, %g) is empty", r.left, r.top));
    }
    for (const auto& [name, sheet] : {std::pair<std::string, const IndexedImage*>{"parts.bmp", &s.parts},
                                      {"en/parts.bmp", &s.partsEnglish}}) {
        for (const SheetRect& r : partsPieces()) {
            if (!anyDrawn(*sheet, r)) problems.push_back(name + format(": piece at (%g, %g) is empty", r.left, r.top));
        }
        for (int y = 0; y < kTitle.bottom; ++y) {
            for (int x = 0; x < kTitle.right; ++x) {
                if (sheet->at(x, y) == 0) {
                    problems.push_back(name + ": the title picture has transparent pixels");
                    y = kTitle.bottom;
                    break;
                }
            }
        }
    }
    // The rope: its dot square is one colour, and each frame's harness points lie on it.
    const uint8_t rope = s.cow.at(kRopeDot.left, kRopeDot.top);
    for (int y = kRopeDot.top; y < kRopeDot.bottom; ++y) {
        for (int x = kRopeDot.left; x < kRopeDot.right; ++x) {
            if (s.cow.at(x, y) != rope || rope == 0) problems.push_back("cow.bmp: rope dot square is not one rope colour");
        }
    }
    for (int k = 0; k < kBullFrameCount; ++k) {
        for (const QPointF& h : bullHarnessPoints(k)) {
            bool onRope = false;
            for (int dy = 0; dy < 3 && !onRope; ++dy) {
                for (int dx = 0; dx < 3 && !onRope; ++dx) {
                    onRope = s.cow.at(int(h.x()) + dx, bullFrame(k).top + int(h.y()) + dy) == rope;
                }
            }
            if (!onRope) problems.push_back(format("cow.bmp: frame %g harness (%g, %g) is off the rope", k, h.x(), h.y()));
        }
    }
}

} // namespace assetgen
