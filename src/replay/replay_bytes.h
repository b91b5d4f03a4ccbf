// replay_bytes.h -- the replay file's fields as bytes: little-endian integers, LEB128
// variable-length integers and length-prefixed texts, written to a growing buffer or read
// from a bounded one. Used only by the replay writer and reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kReplayMagic[4] = {'M', 'R', 'R', 'P'};

class ReplayByteWriter {
public:
    void bytes(const void* data, size_t n);
    void u8(uint8_t v) { m_out.push_back(v); }
    void u16(uint16_t v);
    void u32(uint32_t v);
    void varint(uint32_t v);
    void text(std::string_view s); // one length byte, then the bytes
    size_t size() const { return m_out.size(); }
    std::vector<uint8_t>& out() { return m_out; }

private:
    std::vector<uint8_t> m_out;
};

// Reads fields in order; the first read that would pass the end fails and every later one
// fails too, so a caller checks once after a group of fields.
class ReplayByteReader {
public:
    explicit ReplayByteReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    bool bytes(void* out, size_t n);
    bool u8(uint8_t& v);
    bool u16(uint16_t& v);
    bool u32(uint32_t& v);
    // false also for a value that does not fit 32 bits or is not in its shortest form.
    bool varint(uint32_t& v);
    bool skip(size_t n);
    size_t position() const { return m_at; }
    size_t left() const { return m_bytes.size() - m_at; }
    bool failed() const { return m_failed; }

private:
    std::span<const uint8_t> m_bytes;
    size_t m_at = 0;
    bool m_failed = false;
};
