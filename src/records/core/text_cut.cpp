#include "records/core/text_cut.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// A UTF-8 character is at most four bytes long.
constexpr size_t kMaxCharBytes = 4;

constexpr bool IsContinuationByte(unsigned char byte) { return (byte & 0xC0) == 0x80; }
constexpr bool IsLeadByte(unsigned char byte) { return byte >= 0xC0; }

// The last code point boundary at or before maxBytes (< text.size()).
size_t CodePointCut(std::string_view text, size_t maxBytes)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    if (!IsContinuationByte(byteAt(maxBytes)))
        return maxBytes;
    for (size_t back = 1; back < kMaxCharBytes && back <= maxBytes; ++back) {
        const unsigned char byte = byteAt(maxBytes - back);
        if (IsLeadByte(byte))
            return maxBytes - back;
        if (!IsContinuationByte(byte))
            break;
    }
    return maxBytes; // no lead byte where one must be: not UTF-8, a plain byte cut
}

// One grapheme break iterator per thread (the ranking server cuts on several): opening one
// loads its rules, so it is kept.
class ClusterBreaks {
public:
    ClusterBreaks()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_iterator = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
        if (U_FAILURE(status))
            m_iterator = nullptr;
    }
    ~ClusterBreaks()
    {
        if (m_iterator)
            ubrk_close(m_iterator);
    }
    ClusterBreaks(const ClusterBreaks&) = delete;
    ClusterBreaks& operator=(const ClusterBreaks&) = delete;

    // The last cluster boundary at or before `at`, a code point boundary of text; `at` itself
    // when the rules are not available.
    size_t LastBoundary(std::string_view text, size_t at)
    {
        if (!m_iterator || at == 0)
            return at;
        // Whether `at` is a boundary depends on what precedes it and on the one character
        // that follows: nothing beyond that needs to be read.
        text = text.substr(0, at + kMaxCharBytes);
        UErrorCode status = U_ZERO_ERROR;
        UText* utext = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()),
                                      &status);
        ubrk_setUText(m_iterator, utext, &status);
        size_t boundary = at;
        if (U_SUCCESS(status)) {
            const auto offset = static_cast<int32_t>(at);
            if (!ubrk_isBoundary(m_iterator, offset))
                boundary = static_cast<size_t>(std::max(0, ubrk_preceding(m_iterator, offset)));
        }
        utext_close(utext);
        return boundary;
    }

private:
    UBreakIterator* m_iterator = nullptr;
};

} // namespace

std::string CutToBytes(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // The iterator counts in 32-bit offsets; no field is anywhere near that long.
    maxBytes = std::min<size_t>(maxBytes, std::numeric_limits<int32_t>::max() - kMaxCharBytes);
    thread_local ClusterBreaks breaks;
    return std::string(text.substr(0, breaks.LastBoundary(text, CodePointCut(text, maxBytes))));
}

void CopyToField(char* field, size_t fieldBytes, std::string_view text, size_t limitBytes)
{
    if (fieldBytes == 0)
        return;
    const std::string cut = CutToBytes(text, std::min(limitBytes, fieldBytes - 1));
    std::memset(field, 0, fieldBytes);
    std::memcpy(field, cut.data(), cut.size());
}
