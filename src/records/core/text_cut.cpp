#include "records/core/text_cut.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0xC0; }

// A UTF-8 character has at most three continuation bytes.
constexpr size_t kMaxContinuationBytes = 3;

} // namespace

std::string CutToBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // The byte at the cut is the first one left out. When it continues a character, the cut
    // moves back to that character's lead byte, so the whole character is left out.
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (IsContinuationByte(byteAt(maxBytes))) {
        for (size_t back = 1; back <= kMaxContinuationBytes && back <= maxBytes; ++back) {
            const unsigned char byte = byteAt(maxBytes - back);
            if (IsLeadByte(byte))
                return std::string(text.substr(0, maxBytes - back));
            if (!IsContinuationByte(byte))
                break;
        }
        // No lead byte where one must be: not UTF-8, so a plain byte cut.
    }
    return std::string(text.substr(0, maxBytes));
}

void CopyToField(char* field, size_t fieldBytes, std::string_view text, size_t limitBytes)
{
    if (fieldBytes == 0)
        return;
    const std::string cut = CutToBytes(text, std::min(limitBytes, fieldBytes - 1));
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, cut.data(), cut.size());
}
