#include "address_range.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <string>

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The address as 16 bytes (IPv4 mapped); *isV4 tells which it was written as.
bool ParseAddress(std::string_view text, std::array<uint8_t, 16>* bytes, bool* isV4)
{
    const std::string copy(text);
    in_addr v4{};
    if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
        *bytes = {};
        (*bytes)[10] = 0xFF;
        (*bytes)[11] = 0xFF;
        std::memcpy(bytes->data() + 12, &v4, 4);
        *isV4 = true;
        return true;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, copy.c_str(), &v6) == 1) {
        std::memcpy(bytes->data(), &v6, 16);
        *isV4 = false;
        return true;
    }
    return false;
}

} // namespace

bool ParseAddressRange(std::string_view text, AddressRange* range)
{
    text = Trim(text);
    const size_t slash = text.find('/');
    bool isV4 = false;
    if (!ParseAddress(text.substr(0, slash), &range->prefix, &isV4))
        return false;
    const int width = isV4 ? 32 : 128;
    int bits = width;
    if (slash != std::string_view::npos) {
        const std::string_view digits = text.substr(slash + 1);
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), bits);
        if (ec != std::errc() || end != digits.data() + digits.size() || digits.empty() ||
            bits < 0 || bits > width)
            return false;
    }
    range->bits = isV4 ? bits + 96 : bits;
    return true;
}

bool ParseAddressRanges(std::string_view list, std::vector<AddressRange>* ranges)
{
    ranges->clear();
    while (true) {
        const size_t comma = list.find(',');
        AddressRange range;
        if (!ParseAddressRange(list.substr(0, comma), &range))
            return false;
        ranges->push_back(range);
        if (comma == std::string_view::npos)
            return true;
        list.remove_prefix(comma + 1);
    }
}

bool InAnyRange(const std::vector<AddressRange>& ranges, std::string_view address)
{
    std::array<uint8_t, 16> bytes{};
    bool isV4 = false;
    if (ranges.empty() || !ParseAddress(Trim(address), &bytes, &isV4))
        return false;
    for (const AddressRange& range : ranges) {
        const int whole = range.bits / 8;
        const int rest = range.bits % 8;
        if (std::memcmp(bytes.data(), range.prefix.data(), whole) != 0)
            continue;
        const uint8_t mask = static_cast<uint8_t>(0xFF << (8 - rest));
        if (rest == 0 || (bytes[whole] & mask) == (range.prefix[whole] & mask))
            return true;
    }
    return false;
}
