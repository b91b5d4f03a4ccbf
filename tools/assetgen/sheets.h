// sheets.h -- assembles the four game sheets from the art, builds their shared colour
// table, quantises them and checks the fixed rules (sizes, table entries, frames drawn,
// anchors on the drawing, the rope under its dot and harness points). The only place that
// decides what goes where on a sheet.
#pragma once

#include "bmp_file.h"

#include <QImage>

#include <array>
#include <string>
#include <vector>

namespace assetgen {

struct Sheets {
    IndexedImage bg, miron, cow, parts;
    IndexedImage partsEnglish; // the parts sheet with English words, in the same colours
    IndexedImage bgEnglish;    // the background with the banner's English words
    std::array<Rgb, 256> table{};
};

// Draws, quantises and checks. Problems are appended to `problems` (empty: all rules hold).
Sheets makeSheets(std::vector<std::string>& problems);

// Checks a set of sheets (also used on the files read back).
void checkSheets(const Sheets& sheets, std::vector<std::string>& problems);

// An indexed sheet turned back into colours (index 0 transparent).
QImage toImage(const IndexedImage& image, const std::array<Rgb, 256>& table);

} // namespace assetgen
