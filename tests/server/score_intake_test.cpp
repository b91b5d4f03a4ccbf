// What the intake accepts from a browser and what it refuses, as a table.
#include "records/core/score_message.h"
#include "refusals.h"
#include "score_intake.h"
#include "server_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The clock handed to ReadScoreMessage, in milliseconds, so that no outcome hangs on the day the
// tests run. It is 1'766'000'000 in seconds, the unit of a token's second field: a token of
// 1'700'000'000 lies before it, and one of 4'000'000'000 lies after it and is refused.
constexpr int64_t kNowMs = 1'766'000'000'000;

// A message with any fields, sealed as the game seals.
std::string Sealed(const std::string& code, const std::string& text, uint32_t ms,
                   const InstallToken& token)
{
    // Nothing here compares text with ms or looks at the code, so a row can carry a valid seal
    // around fields that contradict each other and reach the checks that come after the seal.
    return PackScoreMessage(code, text, ms, token);
}

// The new character always differs from the old one: '0' becomes '1' and anything else becomes
// '0'. Both are hex digits, so the message keeps its form and length and is refused as Tampered,
// not as Malformed. The index must lie inside the text.
std::string ChangeOneCharacter(std::string text, size_t at)
{
    text[at] = text[at] == '0' ? '1' : '0';
    return text;
}

struct MessageCase {
    const char* name;
    std::string sealed;
    IntakeError expected;
};

TEST(ScoreIntake, ReadsOrRefusesEachMessage)
{
    const InstallToken token = TokenOf(42);
    // The one message that must pass. The damaged rows are cut or altered from it, so that each
    // differs from an accepted message by a single fault.
    const std::string good = MessageFor(12'345, token);
    // The expected errors also fix which check speaks. Eight characters of good are even in number
    // and proper hex, so they count as Tampered, while 4000 letters 'A' are proper hex too and yet
    // Malformed, by their length. In the mismatch row the text says 12.346 and the number 12'345,
    // one millisecond apart.
    const std::vector<MessageCase> cases = {
        {"the game's message", good, IntakeError::None},
        {"empty", "", IntakeError::Missing},
        {"odd length", good.substr(0, good.size() - 1), IntakeError::Malformed},
        {"short", good.substr(0, 8), IntakeError::Tampered},
        {"lower-case hex", [&] { std::string s = good; s[2] = 'a'; return s; }(), IntakeError::Malformed},
        {"not hex", "ZZ" + good.substr(2), IntakeError::Malformed},
        {"percent-encoded junk", "%3Cscript%3E", IntakeError::Malformed},
        {"one character changed", ChangeOneCharacter(good, good.size() / 2), IntakeError::Tampered},
        {"far too long", std::string(4000, 'A'), IntakeError::Malformed},
        {"another product", Sealed("MX200", " 12.345", 12'345, token), IntakeError::OtherProduct},
        {"time text of another value", Sealed(kProductCode, " 12.346", 12'345, token),
         IntakeError::TimeMismatch},
        {"time text not a number", Sealed(kProductCode, "fast", 12'345, token),
         IntakeError::TimeMismatch},
        {"too short a ride", MessageFor(100, token), IntakeError::Implausible},
        {"too long a ride", MessageFor(900'000, token), IntakeError::Implausible},
        {"token from before any clock", MessageFor(12'345, InstallToken{1, 0}),
         IntakeError::BadToken},
        {"token from the future", MessageFor(12'345, InstallToken{1, 4'000'000'000u}),
         IntakeError::BadToken},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Default limits, so the table also holds them to refusing 100 ms and 900'000 ms and to
        // letting 12'345 ms through.
        const ScoreIntake intake = ReadScoreMessage(c.sealed, IntakeLimits{}, kNowMs);
        EXPECT_EQ(intake.error, c.expected) << RefusalOf(intake.error).reason;
    }
}

TEST(ScoreIntake, AcceptedMessageGivesTheRideOfItsToken)
{
    // Four different bytes in the first field make the byte order visible. Each field is written
    // low byte first: 0x01020304 gives 04030201, and 1'700'000'000, which is 0x6553F100, gives
    // 00F15365.
    const InstallToken token{0x01020304, 1'700'000'000};
    const ScoreIntake intake = ReadScoreMessage(MessageFor(61'005, token), IntakeLimits{}, kNowMs);
    // An assertion that ends the test, since the ride's fields mean something only for an accepted
    // message.
    ASSERT_EQ(intake.error, IntakeError::None);
    EXPECT_EQ(intake.ride.token, "0403020100F15365"); // as the game's token file writes it
    EXPECT_EQ(intake.ride.timeMs, 61'005u);
    EXPECT_EQ(intake.ride.timeText, " 61.005");
    // The time of registration is the clock that was passed in, not one read inside the intake.
    EXPECT_EQ(intake.ride.registeredMs, kNowMs);
}

TEST(ScoreIntake, RangeIsTheConfiguredOne)
{
    // Shortest and longest ride, both inclusive: 2'000 and 3'000 pass, while 1'999 and 3'001, one
    // millisecond outside, are refused.
    const IntakeLimits limits{2'000, 3'000};
    const InstallToken token = TokenOf(7);
    EXPECT_EQ(ReadScoreMessage(MessageFor(1'999, token), limits, kNowMs).error,
              IntakeError::Implausible);
    EXPECT_EQ(ReadScoreMessage(MessageFor(2'000, token), limits, kNowMs).error, IntakeError::None);
    EXPECT_EQ(ReadScoreMessage(MessageFor(3'000, token), limits, kNowMs).error, IntakeError::None);
    EXPECT_EQ(ReadScoreMessage(MessageFor(3'001, token), limits, kNowMs).error,
              IntakeError::Implausible);
}

TEST(ScoreIntake, FindsTheMessageInTheQuery)
{
    struct Case {
        const char* name;
        const char* query;
        // An empty message and no message are different answers. A lone "Z" gives an empty text,
        // which ReadScoreMessage reports as Missing, while a query without such a field gives
        // nullopt.
        std::optional<std::string_view> expected;
    } cases[] = {
        {"as the game sends it", "Z0A1B", "0A1B"},
        {"after a query of the base URL", "lang=en&Z0A1B", "0A1B"},
        {"before other fields", "Z0A1B&x=1", "0A1B"},
        {"only the letter", "Z", ""},
        {"none", "", std::nullopt},
        {"a field named Z is no message", "Z=1", std::nullopt},
        {"a Z inside another field", "lang=Zh", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MessageOfQuery(c.query), c.expected);
    }
}

TEST(ScoreIntake, ChecksTheRidersName)
{
    // The length limit counts UTF-8 bytes, not characters: five kana of 3 bytes make 15 and fit,
    // six make 18 and do not. In new rows, mind that a \x escape swallows every hex digit after
    // it; in "Mi\x7Fron" the 'r' ends it, but a letter from a to f would not.
    struct Case {
        const char* name;
        std::string typed;
        IntakeError expected;
        std::string stored;
    } cases[] = {
        {"plain", "Miron", IntakeError::None, "Miron"},
        {"spaces around", "  Miron ", IntakeError::None, "Miron"},
        {"five kana, 15 bytes", "あいうえお", IntakeError::None, "あいうえお"},
        {"exactly 16 bytes", "abcdefghijklmnop", IntakeError::None, "abcdefghijklmnop"},
        {"markup is a name like any", "<b>&", IntakeError::None, "<b>&"},
        {"empty", "", IntakeError::NameEmpty, ""},
        {"only spaces", "   ", IntakeError::NameEmpty, ""},
        {"17 bytes", "abcdefghijklmnopq", IntakeError::NameTooLong, ""},
        {"six kana are 18 bytes", "あいうえおか", IntakeError::NameTooLong, ""},
        {"a line break", "Mi\nron", IntakeError::NameInvalid, ""},
        {"a tab", "Mi\tron", IntakeError::NameInvalid, ""},
        {"delete", "Mi\x7Fron", IntakeError::NameInvalid, ""},
        {"a C1 control", "Mi\xC2\x85ron", IntakeError::NameInvalid, ""},
        {"not UTF-8", "Mi\xFFron", IntakeError::NameInvalid, ""},
        {"a cut character", "\xE3\x81", IntakeError::NameInvalid, ""},
        {"an overlong slash", "\xC0\xAF", IntakeError::NameInvalid, ""},
        {"a surrogate", "\xED\xA0\x80", IntakeError::NameInvalid, ""},
        {"private use", "Mi\uE000ron", IntakeError::NameInvalid, ""},
        {"private use, plane 15", "Mi\U000F0000", IntakeError::NameInvalid, ""},
        {"a noncharacter", "Mi\uFDD0ron", IntakeError::NameInvalid, ""},
        {"a plane's last", "Mi\U0001FFFF", IntakeError::NameInvalid, ""},
        {"a right-to-left override", "\u202Enorim", IntakeError::NameDirection, ""},
        {"a right-to-left isolate", "Mi\u2067ron", IntakeError::NameDirection, ""},
        {"a right-to-left mark", "\u200FMiron", IntakeError::NameDirection, ""},
        {"only zero-width spaces", "\u200B\u200B", IntakeError::NameInvisible, ""},
        {"only joiners", "\u200D\u200C\u2060", IntakeError::NameInvisible, ""},
        {"only a soft hyphen", "\u00AD", IntakeError::NameInvisible, ""},
        {"only Hangul fillers", "\u3164\uFFA0", IntakeError::NameInvisible, ""},
        {"only wide spaces", "\u3000\u2003", IntakeError::NameInvisible, ""},
        {"only a combining mark", "\u0301", IntakeError::NameInvisible, ""},
        {"a blank Braille cell", "\u2800", IntakeError::NameInvisible, ""},
        {"Hebrew is a name", "\u05DE\u05D9\u05E8\u05D5\u05DF", IntakeError::None,
         "\u05DE\u05D9\u05E8\u05D5\u05DF"},
        {"an emoji with a joiner", "\U0001F469\u200D\U0001F680", IntakeError::None,
         "\U0001F469\u200D\U0001F680"},
        {"an accent on a letter", "Mire\u0301", IntakeError::None, "Mire\u0301"},
    };
    // Plain spaces are trimmed before the name is judged, so three of them are NameEmpty, while
    // wide spaces alone are NameInvisible. Invisible characters are refused only when nothing
    // visible stands with them: the joiner inside the emoji is stored as typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each row, so that a name accepted earlier cannot show up in a refused one,
        // where the text must still be empty after the call.
        std::string stored;
        EXPECT_EQ(CheckName(c.typed, &stored), c.expected);
        EXPECT_EQ(stored, c.stored);
    }
}

TEST(ScoreIntake, TimeTextIsTheGamesFormat)
{
    // Seconds are padded with blanks to three places, which makes seven characters up to 999'999
    // ms. A longer time widens the text and is not cut. The mismatch row above relies on this
    // form, as its text differs from the right one in the last digit only.
    EXPECT_EQ(TimeText(0), "  0.000");
    EXPECT_EQ(TimeText(12'345), " 12.345");
    EXPECT_EQ(TimeText(999'999), "999.999");
    EXPECT_EQ(TimeText(1'000'000), "1000.000");
}

} // namespace
