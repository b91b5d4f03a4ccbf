// ui_art.h -- the pictures of the window around the game: toolbar buttons (24 x 24,
// 16 colours, magenta key; dark, bright and grey variants), the logo, the three title
// splashes, the records table background, the credits picture and the icons.
#pragma once

#include <QImage>

#include <string>
#include <vector>

namespace assetgen {

struct UiPicture {
    int id;        // resource id: ":/bitmap/<id>" or ":/icon/<id>"
    QImage image;  // full colour; transparent pixels become the key colour
    bool keyed;    // magenta 0xFF00FF stands for transparent pixels
    bool icon;     // written as PNG instead of a 16-colour BMP
    std::string name; // file name under resources/bitmaps or resources/icons
};

std::vector<UiPicture> drawUiPictures();

} // namespace assetgen
