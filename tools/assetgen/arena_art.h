// arena_art.h -- the rodeo arena behind the ride: one strip 1200 pixels wide that repeats
// without a seam (sky, mesas, grandstand with its crowd, fence, dirt), cut into the three
// 400 x 350 background panels.
#pragma once

#include <QImage>

namespace assetgen {

// The whole strip, 1200 x 350; x wraps around (column 1200 is column 0). English: the
// banner with the game's name carries its English name.
QImage drawArenaStrip(bool english = false);

// The bg sheet's art: panels 0, 1 and 2 of the strip stacked (400 x 1050).
QImage drawBackgroundSheet(bool english = false);

} // namespace assetgen
