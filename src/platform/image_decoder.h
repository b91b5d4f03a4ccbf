// image_decoder.h -- the fallback bitmap reader as the media library sees it: any picture
// file (or program bitmap resource) decoded to 0xAARRGGBB pixels. The decoding itself lives
// with the toolkit (qt/qt_image_decoder.h), installed by the program at start; without one,
// nothing decodes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, 0xAARRGGBB, top row first
};

// Fills `out` from the named program bitmap resource, else from the file of that name.
using ImageDecoder = std::function<bool(const std::string& name, DecodedImage* out)>;

void setImageDecoder(ImageDecoder decoder); // empty: no decoder
bool decodeImage(const std::string& name, DecodedImage* out);

} // namespace platform
