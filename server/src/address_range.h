// address_range.h -- IP addresses and CIDR ranges as an operator writes them
// ("10.0.0.1", "192.168.0.0/16", "fd00::/8"), and whether a peer lies in one. An IPv4 range
// also holds the IPv4-mapped form of its addresses (::ffff:10.0.0.1), which a dual-stack
// listener reports for an IPv4 peer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

struct AddressRange {
    std::array<uint8_t, 16> prefix{}; // IPv6 bytes; IPv4 as ::ffff:a.b.c.d
    int bits = 128;                   // leading bits that must match
};

// One address or range; false when the text is neither.
bool ParseAddressRange(std::string_view text, AddressRange* range);

// A comma-separated list (spaces around the items allowed); false when any item is bad or
// the list is empty.
bool ParseAddressRanges(std::string_view list, std::vector<AddressRange>* ranges);

// Whether the address (text, IPv4 or IPv6) lies in one of the ranges.
bool InAnyRange(const std::vector<AddressRange>& ranges, std::string_view address);
