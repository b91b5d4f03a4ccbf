// ui_files.h -- turns the UI pictures into their files: 16-colour BMPs (each with its own
// table; magenta, never used by the art, as the key of keyed pictures; black kept exact)
// and PNG icons; checks what was written; draws the UI contact sheet.
#pragma once

#include "ui_art.h"

#include <QImage>

#include <string>
#include <vector>

namespace assetgen {

// Writes bitmaps to <resources>/bitmaps and icons to <resources>/icons.
void writeUiPictures(const std::vector<UiPicture>& pictures, const std::string& resources,
                     std::vector<std::string>& problems);

// All UI pictures read back from the files, on a light toolbar-like background.
QImage uiContactSheet(const std::vector<UiPicture>& pictures, const std::string& resources);

} // namespace assetgen
