#include "records/core/seal.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr uint8_t RotateLeft(uint8_t value, unsigned count)
{
    count &= 7;
    return count == 0 ? value : static_cast<uint8_t>((value << count) | (value >> (8 - count)));
}

constexpr uint8_t RotateRight(uint8_t value, unsigned count) { return RotateLeft(value, 8 - (count & 7)); }

unsigned RotationCount(uint8_t value) { return (value >> kSealRotationShift) & kSealRotationBits; }

uint8_t Sum(const std::vector<uint8_t>& bytes)
{
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return static_cast<uint8_t>(sum);
}

size_t CheckIndex(size_t size, ChecksumPlace where)
{
    return where == ChecksumPlace::Front ? 1 : size - 2;
}

// In step i, every byte but byte i is rotated by the count that byte i holds at that moment.
// Instead of rotating n - 1 bytes each step, keep one rotation that all bytes owe and take
// byte i's share back from byte i alone: linear instead of quadratic, the same result.

// Seal's mix: steps first to last, rotating left.
void Mix(std::vector<uint8_t>& bytes)
{
    unsigned owed = 0;
    for (uint8_t& b : bytes) {
        const unsigned count = RotationCount(RotateLeft(b, owed));
        owed = (owed + count) & 7;
        b = RotateRight(b, count);
    }
    for (uint8_t& b : bytes)
        b = RotateLeft(b, owed);
}

// Unseal's unmix: steps last to first, rotating right.
void Unmix(std::vector<uint8_t>& bytes)
{
    unsigned owed = 0;
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        const unsigned count = RotationCount(RotateRight(*it, owed));
        owed = (owed + count) & 7;
        *it = RotateLeft(*it, count);
    }
    for (uint8_t& b : bytes)
        b = RotateRight(b, owed);
}

void Mask(std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] ^= (i % 2 == 0) ? kSealMaskEven : kSealMaskOdd;
}

} // namespace

std::string HexEncode(const uint8_t* bytes, size_t n)
{
    std::string text;
    text.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0x0F];
    }
    return text;
}

bool HexDecode(std::string_view text, size_t n, std::vector<uint8_t>* out)
{
    if (text.size() / 2 != n)
        return false;
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) {
        const int high = HexValue(text[2 * i]);
        const int low = HexValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    *out = std::move(bytes);
    return true;
}

std::vector<uint8_t> AddChecksum(const std::vector<uint8_t>& bytes, ChecksumPlace where)
{
    std::vector<uint8_t> result(bytes);
    const size_t at = bytes.empty() ? 0 : (where == ChecksumPlace::Front ? 1 : bytes.size() - 1);
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), Sum(bytes));
    return result;
}

bool RemoveChecksum(const std::vector<uint8_t>& bytes, ChecksumPlace where,
                    std::vector<uint8_t>* out)
{
    if (bytes.size() < 2)
        return false;
    const size_t at = CheckIndex(bytes.size(), where);
    const uint8_t check = bytes[at];
    if (check != static_cast<uint8_t>(Sum(bytes) - check))
        return false;
    std::vector<uint8_t> result(bytes);
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(at));
    *out = std::move(result);
    return true;
}

std::string Seal(const uint8_t* bytes, size_t n)
{
    if (n < 2)
        return {};
    std::vector<uint8_t> work = AddChecksum(std::vector<uint8_t>(bytes, bytes + n), ChecksumPlace::Front);
    Mix(work);
    work = AddChecksum(work, ChecksumPlace::Back);
    Mask(work);
    return HexEncode(work.data(), work.size());
}

bool Unseal(std::string_view text, size_t n, std::vector<uint8_t>* out)
{
    // The length decides first: only a text of n + 2 bytes can unseal to n.
    const size_t m = text.size() / 2;
    if (m < 2 || m - 2 != n)
        return false;
    std::vector<uint8_t> work;
    if (!HexDecode(text, m, &work))
        return false;
    Mask(work);
    if (!RemoveChecksum(work, ChecksumPlace::Back, &work))
        return false;
    Unmix(work);
    if (!RemoveChecksum(work, ChecksumPlace::Front, &work))
        return false;
    *out = std::move(work);
    return true;
}
