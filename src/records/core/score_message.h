// score_message.h -- the score message that carries a ride to the ranking server:
// [len1][text1][len2][text2][value LE 32][token 8], sealed. The game packs it into the ranking
// URL; the server unpacks it with the same layout. Lengths are bytes, one byte each.
//
// The seal is obfuscation, not a signature: anyone can make a valid message, so a reader
// checks what the fields say (records/core/seal.h).
#pragma once

#include "records/core/mg_info_record.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr size_t kScoreTextLimitBytes = 255; // a length byte each

struct ScoreMessage {
    std::string text1; // the product code (kProductCode)
    std::string text2; // the time text, "%7.3f" seconds
    uint32_t value = 0; // the time in ms
    InstallToken token{};
};

// The sealed message, 2 * (len1 + len2 + 14) + 4 characters. Texts longer than 255 bytes are
// cut without splitting a character.
std::string PackScoreMessage(const std::string& text1, const std::string& text2, uint32_t value,
                             const InstallToken& token);

// The fields of a sealed message. Fails, leaving *out unchanged, unless the text has an even
// length, unseals (upper-case hexadecimal, both checksums) and its bytes are exactly the
// layout: both lengths inside the message and nothing after the token. The texts are returned
// as sent; what they must hold is the reader's to check.
bool UnpackScoreMessage(std::string_view sealed, ScoreMessage* out);
