#include "score_intake.h"

#include "records/core/mg_info_record.h"
#include "records/core/score_message.h"
#include "records/core/seal.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdio>

namespace {

constexpr size_t kLongestMessageChars = 1100;    // two 255-byte texts sealed, and a margin
constexpr int64_t kEarliestTokenSeconds = 631'152'000; // 1990-01-01: no earlier clock made one
constexpr int64_t kTokenClockSlackSeconds = 86'400;    // a player's clock may run a day ahead

bool IsUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

bool IsControl(uint32_t code)
{
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

// Code points with no agreed picture: private use, and the noncharacters (U+FDD0..U+FDEF and
// the last two of every plane).
bool IsUnshowable(UChar32 code)
{
    return u_charType(code) == U_PRIVATE_USE_CHAR || (code >= 0xFDD0 && code <= 0xFDEF) ||
           (code & 0xFFFE) == 0xFFFE;
}

// The marks that change the direction of the text after them: embeddings, overrides,
// isolates and the invisible direction marks.
bool IsDirectionControl(UChar32 code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

// Whether the code point draws something by itself: not a space, not an ignorable
// (zero-width characters, joiners, soft hyphens, Hangul fillers), not a mark that only sits
// on another, not the blank Braille pattern.
bool IsVisible(UChar32 code)
{
    const int8_t type = u_charType(code);
    return !u_isUWhiteSpace(code) && !u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) &&
           type != U_NON_SPACING_MARK && type != U_ENCLOSING_MARK && type != U_FORMAT_CHAR &&
           code != 0x2800;
}

std::string_view TrimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

bool IsPlausibleToken(const InstallToken& token, int64_t nowMs)
{
    const int64_t made = token.calendarTime;
    return made >= kEarliestTokenSeconds && made <= nowMs / 1000 + kTokenClockSlackSeconds;
}

} // namespace

std::string TokenText(const InstallToken& token)
{
    const auto bytes = TokenToBytes(token);
    return HexEncode(bytes.data(), bytes.size());
}

std::optional<std::string_view> MessageOfQuery(std::string_view query)
{
    while (!query.empty()) {
        const size_t end = query.find('&');
        const std::string_view item = query.substr(0, end);
        if (!item.empty() && item.front() == 'Z' && item.find('=') == std::string_view::npos)
            return item.substr(1);
        if (end == std::string_view::npos)
            break;
        query.remove_prefix(end + 1);
    }
    return std::nullopt;
}

std::string TimeText(uint32_t ms)
{
    char text[24];
    std::snprintf(text, sizeof text, "%3u.%03u", ms / 1000, ms % 1000);
    return text;
}

ScoreIntake ReadScoreMessage(std::string_view sealed, const IntakeLimits& limits, int64_t nowMs)
{
    ScoreIntake intake;
    if (sealed.empty()) {
        intake.error = IntakeError::Missing;
        return intake;
    }
    bool hex = sealed.size() % 2 == 0 && sealed.size() <= kLongestMessageChars;
    for (char c : sealed)
        hex = hex && IsUpperHex(c);
    if (!hex) {
        intake.error = IntakeError::Malformed;
        return intake;
    }
    ScoreMessage message;
    if (!UnpackScoreMessage(sealed, &message)) {
        intake.error = IntakeError::Tampered;
        return intake;
    }
    if (message.text1 != kProductCode) {
        intake.error = IntakeError::OtherProduct;
        return intake;
    }
    if (TrimSpaces(message.text2) != TrimSpaces(TimeText(message.value))) {
        intake.error = IntakeError::TimeMismatch;
        return intake;
    }
    if (message.value < limits.minRideMs || message.value > limits.maxRideMs) {
        intake.error = IntakeError::Implausible;
        return intake;
    }
    if (!IsPlausibleToken(message.token, nowMs)) {
        intake.error = IntakeError::BadToken;
        return intake;
    }
    intake.ride.token = TokenText(message.token);
    intake.ride.timeMs = message.value;
    intake.ride.timeText = TimeText(message.value);
    intake.ride.registeredMs = nowMs;
    return intake;
}

IntakeError CheckName(std::string_view name, std::string* cleaned)
{
    name = TrimSpaces(name);
    if (name.empty())
        return IntakeError::NameEmpty;
    // ICU's checked decoder: a negative code for malformed, overlong or surrogate sequences.
    const auto* bytes = reinterpret_cast<const uint8_t*>(name.data());
    const auto length = static_cast<int64_t>(name.size());
    bool visible = false;
    for (int64_t at = 0; at < length;) {
        UChar32 code = 0;
        U8_NEXT(bytes, at, length, code);
        if (code < 0 || IsControl(static_cast<uint32_t>(code)) || IsUnshowable(code))
            return IntakeError::NameInvalid;
        if (IsDirectionControl(code))
            return IntakeError::NameDirection;
        visible = visible || IsVisible(code);
    }
    if (name.size() > static_cast<size_t>(kNameLimitBytes))
        return IntakeError::NameTooLong;
    if (!visible)
        return IntakeError::NameInvisible;
    cleaned->assign(name);
    return IntakeError::None;
}
