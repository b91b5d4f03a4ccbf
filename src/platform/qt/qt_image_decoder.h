// qt_image_decoder.h -- the fallback bitmap reader on QImage: reads every BMP variant the
// media library's own reader refuses (other depths, compressed, top-down, other headers).
#pragma once

namespace platform {

// Installs the QImage reader behind platform::decodeImage. Called once at start-up.
// It tries the program bitmap resource ":/bitmap/<name>" first, then the file of that name.
void installQtImageDecoder();

} // namespace platform
