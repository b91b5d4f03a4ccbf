/*
 * Makes and checks random public ids, folds names into keys that ignore case, and finds where a
 * range of keys with a common prefix ends. NewPublicId and IsPublicId must agree on one form, 16
 * lower-case hex digits. The functions share no state between threads.
 */
#include "player_keys.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cstdint>
#include <random>
#include <vector>

std::string NewPublicId()
{
    static thread_local std::random_device random;
    const uint64_t bits = (static_cast<uint64_t>(random()) << 32) | random();
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id(16, '0');
    // Takes the highest four bits first, with shifts from 60 down to 0, so leading zeros are kept.
    for (int i = 0; i < 16; ++i)
        id[i] = kDigits[(bits >> (60 - 4 * i)) & 0xF];
    return id;
}

bool IsPublicId(std::string_view text)
{
    if (text.size() != 16)
        return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

std::string NameKey(std::string_view name)
{
    // UTF-8 -> UTF-16 -> folded -> UTF-8; a name the intake let through is valid UTF-8, and
    // anything else keeps its bytes.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // Only measures: with no buffer, ICU reports an overflow and still sets the length, so that
    // one error is expected.
    u_strFromUTF8(nullptr, 0, &length, name.data(), static_cast<int32_t>(name.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::string(name);
    std::vector<UChar> wide(length + 1);
    // ICU functions do nothing when handed a failed status, so the overflow must be cleared first.
    status = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), length + 1, nullptr, name.data(), static_cast<int32_t>(name.size()),
                  &status);
    if (U_FAILURE(status))
        return std::string(name);
    std::vector<UChar> folded(3 * length + 1); // a fold makes at most three units of one
    const int32_t foldedLength = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()),
                                               wide.data(), length, U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return std::string(name);
    std::string key(4 * foldedLength + 1, '\0');
    int32_t keyLength = 0;
    u_strToUTF8(key.data(), static_cast<int32_t>(key.size()), &keyLength, folded.data(),
                foldedLength, &status);
    if (U_FAILURE(status))
        return std::string(name);
    key.resize(keyLength);
    return key;
}

// Gives the exclusive upper bound, in byte order, of the strings starting with prefix: "ab" gives
// "ac", and "a" followed by 0xFF gives "b". An empty result means there is no such bound.
std::string KeyAfterPrefix(std::string prefix)
{
    while (!prefix.empty() && static_cast<uint8_t>(prefix.back()) == 0xFF)
        prefix.pop_back();
    if (!prefix.empty())
        prefix.back() = static_cast<char>(static_cast<uint8_t>(prefix.back()) + 1);
    return prefix;
}
