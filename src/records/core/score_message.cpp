// The score message handed to the ranking server, and its reading on the server's side.
#include "records/core/score_message.h"

#include "records/core/byte_order.h"

#include <utility>
#include <vector>

namespace {

// What follows the two texts: the value (4 bytes) and the token.
constexpr size_t kTailBytes = 4 + kTokenBytes;
// The shortest message: two empty texts and the tail.
constexpr size_t kShortestBytes = 2 + kTailBytes;
// Bytes a seal adds: its two check bytes.
constexpr size_t kSealBytes = 2;

void AppendText(std::vector<uint8_t>& bytes, const std::string& text)
{
    const std::string cut = CutToBytes(text, kScoreTextLimitBytes);
    bytes.push_back(static_cast<uint8_t>(cut.size()));
    bytes.insert(bytes.end(), cut.begin(), cut.end());
}

void AppendU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    uint8_t le[4];
    PutU32LE(le, value);
    bytes.insert(bytes.end(), le, le + 4);
}

// Reads [len][text] at *at; false when the text would run into the tail.
bool TakeText(const std::vector<uint8_t>& bytes, size_t* at, std::string* text)
{
    if (*at >= bytes.size())
        return false;
    const size_t length = bytes[*at];
    const size_t begin = *at + 1;
    if (begin + length + kTailBytes > bytes.size())
        return false;
    text->assign(bytes.begin() + begin, bytes.begin() + begin + length);
    *at = begin + length;
    return true;
}

} // namespace

std::string PackScoreMessage(const std::string& text1, const std::string& text2, uint32_t value,
                             const InstallToken& token)
{
    std::vector<uint8_t> bytes;
    AppendText(bytes, text1);
    AppendText(bytes, text2);
    AppendU32(bytes, value);
    const std::array<uint8_t, kTokenBytes> tokenBytes = TokenToBytes(token);
    bytes.insert(bytes.end(), tokenBytes.begin(), tokenBytes.end());
    return Seal(bytes.data(), bytes.size());
}

bool UnpackScoreMessage(std::string_view sealed, ScoreMessage* out)
{
    if (sealed.size() % 2 != 0 || sealed.size() / 2 < kShortestBytes + kSealBytes)
        return false;
    std::vector<uint8_t> bytes;
    if (!Unseal(sealed, sealed.size() / 2 - kSealBytes, &bytes))
        return false;
    ScoreMessage message;
    size_t at = 0;
    if (!TakeText(bytes, &at, &message.text1) || !TakeText(bytes, &at, &message.text2))
        return false;
    if (at + kTailBytes != bytes.size())
        return false;
    message.value = GetU32LE(bytes.data() + at);
    message.token = TokenFromBytes(bytes.data() + at + 4);
    *out = std::move(message);
    return true;
}
