// parts_art.h -- the parts sheet: the title picture, the time digits with point and
// seconds label, the READY and GO! captions, the two pointer icons, the location caption,
// four dust-cloud frames and two snort frames, each in its fixed rectangle.
#pragma once

#include <QImage>
#include <QPointF>

#include <array>

namespace assetgen {

// The language of the sheet's words: the title, how to play and the seconds label.
// READY, GO! and the location caption are English in both.
enum class Words { Japanese, English };

// `nostrils`: where the bull's nostril lies in idle frames 0 and 1 (bull frame
// coordinates), so that each snort puff starts at the nose it belongs to.
QImage drawPartsSheet(const std::array<QPointF, 2>& nostrils, Words words = Words::Japanese);

// The title picture alone (400 x 300), also used for the README.
QImage drawTitlePicture(Words words = Words::Japanese);

} // namespace assetgen
