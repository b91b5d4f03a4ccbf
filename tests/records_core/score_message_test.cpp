// The score message: its sealed layout, the cut of long texts, and reading it back.
#include "records/core/score_message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> UnsealedMessage(const std::string& sealed)
{
    std::vector<uint8_t> bytes;
    EXPECT_EQ(sealed.size() % 2, 0u);
    // Two digits make one byte and the seal adds two check bytes, so the plain length is half the
    // text less 2: 56 digits give 28 - 2 = 26 bytes.
    EXPECT_TRUE(Unseal(sealed, sealed.size() / 2 - 2, &bytes));
    return bytes;
}

TEST(ScoreMessageTest, LayoutOfTheSealedBytes)
{
    const std::string sealed = PackScoreMessage("MX100", " 12.345", 12345, {0x11223344, 0x55667788});
    // The 14 fixed bytes are two lengths, 4 for the value and 8 for the token; sealing turns the
    // 26 bytes into 52 digits and adds 4 for its checks.
    EXPECT_EQ(sealed.size(), 2u * (5 + 7 + 14) + 4);
    // Numbers lie lowest byte first: 12345 is 0x3039 and is stored as 39 30 00 00. The token's two
    // numbers follow in the order given.
    const std::vector<uint8_t> expected = {
        5,    'M',  'X',  '1',  '0',  '0',  7,    ' ',  '1',  '2',  '.',  '3',  '4',
        '5',  0x39, 0x30, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
    EXPECT_EQ(UnsealedMessage(sealed), expected);
}

TEST(ScoreMessageTest, LongTextsAreCutTo255BytesWithoutSplittingACharacter)
{
    struct Case {
        std::string text;
        size_t bytes;
    };
    std::string kana;
    for (int i = 0; i < 100; ++i)
        kana += "あ";
    // Each kana takes 3 bytes, so 255 falls between two characters of the plain kana. One leading
    // letter moves the limit into the 85th, which is dropped whole: 1 + 84 x 3 = 253.
    const Case cases[] = {
        {std::string(300, 'a'), 255},
        {std::string(255, 'a'), 255},
        {kana, 255},       // 85 characters exactly
        {"a" + kana, 253}, // 1 + 84 characters
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " bytes of text");
        const std::vector<uint8_t> bytes = UnsealedMessage(PackScoreMessage(c.text, "x", 1, {}));
        ASSERT_GE(bytes.size(), 1u);
        EXPECT_EQ(bytes[0], c.bytes) << c.text.size();
        EXPECT_EQ(bytes.size(), c.bytes + 2 + 1 + 12);
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 1 + long(c.bytes)),
                  CutToBytes(c.text, 255));
    }
}

// Seals raw message bytes as a sender would, for messages the packer cannot make.
std::string Sealed(const std::vector<uint8_t>& bytes) { return Seal(bytes.data(), bytes.size()); }

// The layout of a good message, to be bent by the cases below.
std::vector<uint8_t> GoodBytes()
{
    // Bytes 0 and 6 hold the lengths, the value fills bytes 14 to 17 and the token 18 to 25; the
    // cases that change a copy by index rely on these places.
    return {5, 'M', 'X', '1', '0', '0', 7, ' ', '1', '2', '.', '3', '4', '5',
            0x39, 0x30, 0, 0, 0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55};
}

TEST(UnpackScoreMessageTest, ReadsBackWhatWasPacked)
{
    struct Case {
        const char* name;
        std::string text1;
        std::string text2;
        uint32_t value;
        InstallToken token;
    };
    const Case cases[] = {
        {"a ride", "MX100", " 12.345", 12345, {0x11223344, 0x55667788}},
        {"empty texts", "", "", 0, {0, 0}},
        {"largest numbers", "MX100", "4294967.295", 0xFFFFFFFFu, {0xFFFFFFFFu, 0xFFFFFFFFu}},
        {"texts of 255 bytes", std::string(255, 'a'), std::string(255, 'b'), 7, {1, 2}},
        {"multibyte text", "MX100", "あいう", 3, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreMessage message;
        ASSERT_TRUE(UnpackScoreMessage(PackScoreMessage(c.text1, c.text2, c.value, c.token),
                                       &message));
        EXPECT_EQ(message.text1, c.text1);
        EXPECT_EQ(message.text2, c.text2);
        EXPECT_EQ(message.value, c.value);
        EXPECT_EQ(message.token.tickCount, c.token.tickCount);
        EXPECT_EQ(message.token.calendarTime, c.token.calendarTime);
    }
}

TEST(UnpackScoreMessageTest, RefusesEveryMalformedMessage)
{
    const std::string good = Sealed(GoodBytes());
    std::string flipped = good;
    // The new character is still a valid digit and differs from the old one, so the text decodes
    // and only the seal's checks can refuse it.
    flipped[10] = flipped[10] == '0' ? '1' : '0';
    std::string lower = good;
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));

    // The bent copies are sealed after the change, so their checks hold and the refusal must come
    // from reading the layout. A second length of 8, for example, leaves 11 bytes where value and
    // token need 12.
    std::vector<uint8_t> longFirst = GoodBytes();
    longFirst[0] = 30; // runs over the second text into the tail
    std::vector<uint8_t> longSecond = GoodBytes();
    longSecond[6] = 8; // eats the first byte of the value
    std::vector<uint8_t> trailing = GoodBytes();
    trailing.push_back(0);
    std::vector<uint8_t> shortTail = GoodBytes();
    shortTail.pop_back();

    struct Case {
        const char* name;
        std::string text;
    };
    // Unseal ignores one odd character at the end, so the odd-length row holds only if
    // UnpackScoreMessage refuses it by itself.
    const Case cases[] = {
        {"empty", ""},
        {"shorter than any message", good.substr(0, 20)},
        {"cut in the middle", good.substr(0, good.size() - 2)},
        {"odd length", good + "0"},
        {"not hexadecimal", std::string(good.size(), 'Z')},
        {"lower-case hexadecimal", lower},
        {"a changed digit", flipped},
        {"first length past the end", Sealed(longFirst)},
        {"second length into the value", Sealed(longSecond)},
        {"a byte after the token", Sealed(trailing)},
        {"a token byte missing", Sealed(shortTail)},
        {"only the two lengths", Sealed({0, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand to show that a refused message leaves the caller's fields as they
        // were.
        ScoreMessage message{"untouched", "untouched", 99, {1, 2}};
        EXPECT_FALSE(UnpackScoreMessage(c.text, &message));
        EXPECT_EQ(message.text1, "untouched");
        EXPECT_EQ(message.value, 99u);
    }
    // Without this, a mistake in GoodBytes would let the layout rows above pass for the wrong
    // reason.
    ScoreMessage message;
    EXPECT_TRUE(UnpackScoreMessage(good, &message)) << "the unbent layout reads";
}

} // namespace
