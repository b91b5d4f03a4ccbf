#include "platform/image_decoder.h"

namespace platform {
namespace {
ImageDecoder g_decoder;
}

void setImageDecoder(ImageDecoder decoder) { g_decoder = std::move(decoder); }

bool decodeImage(const std::string& name, DecodedImage* out)
{
    *out = DecodedImage{};
    if (!g_decoder)
        return false;
    if (!g_decoder(name, out))
        return false;
    // A decoder that answers yes must give a consistent picture.
    return out->width > 0 && out->height > 0
        && out->pixels.size() == size_t(out->width) * size_t(out->height);
}

} // namespace platform
