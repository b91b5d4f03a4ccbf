// byte_order.h -- the records' stored and sent numbers are little-endian, whatever the host.
// Used only inside the records core.
#pragma once

#include <cstdint>

inline void PutU32LE(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline uint32_t GetU32LE(const uint8_t* at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
