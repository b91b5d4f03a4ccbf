/*
 * Splits urlencoded text into fields and turns its escapes back into bytes. AddFormFields cuts at
 * '&' and '=' first and decodes afterwards, so an escaped %26 or %3D stays part of its key or
 * value.
 */
#include "url_form.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string PercentDecode(std::string_view text, bool plusIsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // An escape needs two characters after the '%': "%4" at the end of the text is copied as
        // it stands.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        // Of a malformed escape only the '%' is copied here, and the scan goes on at the next
        // character: "%%41" gives "%A".
        out += plusIsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

void AddFormFields(std::string_view text, std::map<std::string, std::string>* fields)
{
    while (!text.empty()) {
        const size_t end = text.find('&');
        const std::string_view item = text.substr(0, end);
        if (!item.empty()) {
            const size_t equals = item.find('=');
            const std::string_view key = item.substr(0, equals);
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
            fields->emplace(PercentDecode(key, true), PercentDecode(value, true));
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}
