#include "replay/replay_bytes.h"

#include <cstring>

void ReplayByteWriter::bytes(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    m_out.insert(m_out.end(), p, p + n);
}

void ReplayByteWriter::u16(uint16_t v)
{
    u8(static_cast<uint8_t>(v));
    u8(static_cast<uint8_t>(v >> 8));
}

void ReplayByteWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        u8(static_cast<uint8_t>(v >> (8 * i)));
}

void ReplayByteWriter::varint(uint32_t v)
{
    while (v >= 0x80) {
        u8(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    u8(static_cast<uint8_t>(v));
}

void ReplayByteWriter::text(std::string_view s)
{
    u8(static_cast<uint8_t>(s.size()));
    bytes(s.data(), s.size());
}

bool ReplayByteReader::bytes(void* out, size_t n)
{
    if (m_failed || n > left()) {
        m_failed = true;
        return false;
    }
    std::memcpy(out, m_bytes.data() + m_at, n);
    m_at += n;
    return true;
}

bool ReplayByteReader::u8(uint8_t& v) { return bytes(&v, 1); }

bool ReplayByteReader::u16(uint16_t& v)
{
    uint8_t b[2];
    if (!bytes(b, 2))
        return false;
    v = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ReplayByteReader::u32(uint32_t& v)
{
    uint8_t b[4];
    if (!bytes(b, 4))
        return false;
    v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool ReplayByteReader::varint(uint32_t& v)
{
    v = 0;
    for (int i = 0; i < 5; ++i) {
        uint8_t b = 0;
        if (!u8(b))
            return false;
        // The fifth byte holds the top four bits: anything more does not fit.
        if (i == 4 && b > 0x0F) {
            m_failed = true;
            return false;
        }
        v |= uint32_t(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) {
            // Only the shortest form is ours: every file read back is written the same.
            if (i > 0 && b == 0) {
                m_failed = true;
                return false;
            }
            return true;
        }
    }
    m_failed = true;
    return false;
}

bool ReplayByteReader::skip(size_t n)
{
    if (m_failed || n > left()) {
        m_failed = true;
        return false;
    }
    m_at += n;
    return true;
}
