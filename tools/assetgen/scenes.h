// scenes.h -- composes game pictures from the finished (quantised) sheets the way the
// game draws them: panels by scroll and bounce, bull, snort, rope dots, rider, dust,
// caption, digits, location caption; and the contact sheets with every frame's
// rectangle and anchor marked. Writes the PNGs under docs/.
#pragma once

#include "sheets.h"

#include <string>
#include <vector>

namespace assetgen {

// Writes docs/assets/*.png (scenes and contact sheets). False when a file cannot be written.
bool writeContactSheets(const Sheets& sheets, const std::string& docsDir, std::vector<std::string>& written);

} // namespace assetgen
