#include "gzip_text.h"

#include <zlib.h>

namespace {

constexpr int kGzipWindow = 15 + 16; // the largest window, in the gzip framing
constexpr int kMemoryLevel = 8;      // zlib's default

} // namespace

std::shared_ptr<const std::string> GzipOf(std::string_view text)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemoryLevel,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return nullptr;
    auto out = std::make_shared<std::string>(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out->data());
    stream.avail_out = static_cast<uInt>(out->size());
    const int result = deflate(&stream, Z_FINISH);
    const size_t written = out->size() - stream.avail_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return nullptr;
    out->resize(written);
    return out;
}
