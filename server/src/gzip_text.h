// gzip_text.h -- text in the gzip format (RFC 1952) as an HTTP client accepts it with
// Accept-Encoding: gzip. zlib does the compressing; this only frames it for HTTP.
#pragma once

#include <memory>
#include <string>
#include <string_view>

// The gzip form of text; null when zlib fails (the text is then sent as it is).
std::shared_ptr<const std::string> GzipOf(std::string_view text);
