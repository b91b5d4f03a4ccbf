// file_bytes.h -- reading the media library's input files (sheets, palettes, sounds) into
// memory with a size limit, and little-endian field access that never reads past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Reads the whole file; false when it cannot be opened or read, or is larger than maxBytes.
bool mgReadFileBytes(const char* path, size_t maxBytes, std::vector<uint8_t>* out);

// Reads at most `count` bytes from the start of an open file; the number read.
size_t mgReadFileHead(std::FILE* file, size_t count, uint8_t* out);

// Little-endian values at an offset; the caller has checked offset + width <= size.
inline uint16_t mgLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t mgLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
