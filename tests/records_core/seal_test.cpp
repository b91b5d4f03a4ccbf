// Sealing: hexadecimal text, checksums, the seal's own vectors and its inverse.
#include "records/core/seal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>

namespace {

// The shift runs in int, so bits pushed past the top stay until the cast drops them: 0x81 by 1 is
// 0x102 | 0x01, cut to 0x03.
uint8_t Rotl(uint8_t v, unsigned c) { return c ? static_cast<uint8_t>(v << c | v >> (8 - c)) : v; }

// The seal as the rules describe it, step by step, with the quadratic mix.
std::string ReferenceSeal(std::vector<uint8_t> b)
{
    if (b.size() < 2)
        return {};
    uint8_t sum = 0;
    for (uint8_t x : b)
        sum = static_cast<uint8_t>(sum + x);
    // This sum covers the plain bytes and goes in before the mixing, so it is rotated like the
    // others and also sets a count for them.
    b.insert(b.begin() + 1, sum);
    // Order matters, because each count is read from a byte that earlier steps may have turned. In
    // hexadecimal, 08 09 01 goes by count 1 to 08 12 02, by count 2 to 20 12 08, and by count 1 to
    // 40 24 08.
    for (size_t i = 0; i < b.size(); ++i) {
        const unsigned count = (b[i] >> kSealRotationShift) & kSealRotationBits;
        for (size_t j = 0; j < b.size(); ++j)
            if (j != i)
                b[j] = Rotl(b[j], count);
    }
    // The second sum is taken over the rotated bytes, front check included, and is not rotated
    // itself: 40 + 24 + 08 = 6C in hexadecimal, giving 40 24 6C 08.
    sum = 0;
    for (uint8_t x : b)
        sum = static_cast<uint8_t>(sum + x);
    b.insert(b.end() - 1, sum);
    // The masks go by final position, so both checks must be in place first; 40 24 6C 08 becomes
    // 1A 83 36 AF.
    for (size_t i = 0; i < b.size(); ++i)
        b[i] ^= (i % 2) ? kSealMaskOdd : kSealMaskEven;
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (uint8_t x : b) {
        text += digits[x >> 4];
        text += digits[x & 15];
    }
    return text;
}

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(n);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

TEST(HexTest, EncodesHighHalfFirstInUpperCase)
{
    const uint8_t bytes[] = {0x00, 0x09, 0x9F, 0xA0, 0xFF};
    EXPECT_EQ(HexEncode(bytes, 5), "00099FA0FF");
    EXPECT_EQ(HexEncode(bytes, 0), "");
}

TEST(HexTest, DecodeTable)
{
    struct Case {
        const char* text;
        size_t n;
        bool ok;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"009FA0FF", 4, true, {0x00, 0x9F, 0xA0, 0xFF}},
        {"009FA0FF7", 4, true, {0x00, 0x9F, 0xA0, 0xFF}}, // one odd character is ignored
        {"", 0, true, {}},
        {"009fa0ff", 4, false, {}},   // lower case
        {"009FA0F", 4, false, {}},    // too short
        {"009FA0FF00", 4, false, {}}, // too long
        {"0G", 1, false, {}},
        {" 1", 1, false, {}},
        {"1-", 1, false, {}},
    };
    for (const Case& c : cases) {
        // The 0xEE shows both rules for the output: success replaces what was there, even with
        // nothing, and failure leaves it alone.
        std::vector<uint8_t> out = {0xEE};
        EXPECT_EQ(HexDecode(c.text, c.n, &out), c.ok) << c.text;
        EXPECT_EQ(out, c.ok ? c.bytes : std::vector<uint8_t>{0xEE}) << c.text;
    }
}

TEST(ChecksumTest, AddPutsTheSumAfterTheFirstOrBeforeTheLastByte)
{
    EXPECT_EQ(AddChecksum({1, 2, 3}, ChecksumPlace::Front), (std::vector<uint8_t>{1, 6, 2, 3}));
    EXPECT_EQ(AddChecksum({1, 2, 3}, ChecksumPlace::Back), (std::vector<uint8_t>{1, 2, 6, 3}));
    // Sums keep their low 8 bits: 0xFF + 0x02 is 0x101, stored as 0x01.
    EXPECT_EQ(AddChecksum({0xFF, 0x02}, ChecksumPlace::Front), (std::vector<uint8_t>{0xFF, 0x01, 0x02}));
    EXPECT_EQ(AddChecksum({7}, ChecksumPlace::Back), (std::vector<uint8_t>{7, 7}));
}

TEST(ChecksumTest, RemoveTable)
{
    struct Case {
        std::vector<uint8_t> bytes;
        ChecksumPlace where;
        bool ok;
        std::vector<uint8_t> rest;
    };
    // Read from the front, the check in 1 2 6 3 is the 2, while the other bytes sum to 10. A
    // single byte is refused, as it cannot be both check and data.
    const Case cases[] = {
        {{1, 6, 2, 3}, ChecksumPlace::Front, true, {1, 2, 3}},
        {{1, 2, 6, 3}, ChecksumPlace::Back, true, {1, 2, 3}},
        {{1, 2, 6, 3}, ChecksumPlace::Front, false, {}}, // the check is looked for at the front
        {{1, 7, 2, 3}, ChecksumPlace::Front, false, {}},
        {{0xFF, 0x01, 0x02}, ChecksumPlace::Front, true, {0xFF, 0x02}},
        {{7, 7}, ChecksumPlace::Back, true, {7}},
        {{7}, ChecksumPlace::Back, false, {}},
        {{}, ChecksumPlace::Front, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.bytes)
                                        << (c.where == ChecksumPlace::Front ? " front" : " back"));
        std::vector<uint8_t> out = {0xEE};
        EXPECT_EQ(RemoveChecksum(c.bytes, c.where, &out), c.ok);
        EXPECT_EQ(out, c.ok ? c.rest : std::vector<uint8_t>{0xEE});
    }
}

// Worked by hand; these pin the masks and the rotation bits, which the ranking server shares.
TEST(SealTest, KnownVectors)
{
    struct Case {
        std::vector<uint8_t> bytes;
        const char* sealed;
    };
    // ReferenceSeal uses the same mask and rotation constants as the header, so changing them
    // there could still pass the comparison test, but not these literal texts. Two zero bytes have
    // zero sums and do not change when rotated, which leaves the bare masks.
    const Case cases[] = {
        {{0x00, 0x00}, "5AA75AA7"},
        // front check 09; counts 1, 2, 1 rotate the others; back check 6C; masked.
        {{0x08, 0x01}, "1A8336AF"},
        {{0x42}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        EXPECT_EQ(Seal(c.bytes.data(), c.bytes.size()), c.sealed);
    }
}

TEST(SealTest, MatchesTheStepByStepRulesAndRoundTripsForManyLengths)
{
    // Two is the shortest length that has a seal, and the range takes in the 364 bytes of the
    // record-size test.
    for (size_t n = 2; n <= 400; ++n) {
        const std::vector<uint8_t> bytes = RandomBytes(n, static_cast<uint32_t>(n));
        const std::string sealed = Seal(bytes.data(), n);
        ASSERT_EQ(sealed, ReferenceSeal(bytes)) << "n=" << n;
        ASSERT_EQ(sealed.size(), 2 * n + 4);
        std::vector<uint8_t> back;
        ASSERT_TRUE(Unseal(sealed, n, &back)) << "n=" << n;
        ASSERT_EQ(back, bytes) << "n=" << n;
    }
}

TEST(SealTest, RoundTripsBytesThatRotateByEveryCount)
{
    // Going through all byte values makes the first byte give every count the rotation bits can
    // hold, which random bytes would not guarantee.
    for (unsigned value = 0; value < 256; ++value) {
        const std::vector<uint8_t> bytes(5, static_cast<uint8_t>(value));
        std::vector<uint8_t> back;
        ASSERT_TRUE(Unseal(Seal(bytes.data(), 5), 5, &back)) << value;
        EXPECT_EQ(back, bytes) << value;
    }
}

TEST(SealTest, RecordSizeSealsTo732Characters)
{
    const std::vector<uint8_t> bytes = RandomBytes(364, 7);
    EXPECT_EQ(Seal(bytes.data(), bytes.size()).size(), 732u);
}

TEST(UnsealTest, RejectsWhatIsNotASealOfThatLength)
{
    const std::vector<uint8_t> bytes = RandomBytes(364, 11);
    const std::string sealed = Seal(bytes.data(), bytes.size());
    std::string lower = sealed;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A seal without letters would read the same in lower case, and the row that expects a refusal
    // would then be wrong.
    ASSERT_NE(lower, sealed);

    struct Case {
        std::string text;
        size_t n;
        bool ok;
    };
    // A length n takes 2n + 4 characters and tolerates one more: 732 fits 364, while 363 takes 730
    // and 365 takes 734. The zeros unmask to 5A A7 repeated, where the back check is 5A but the
    // other bytes sum to 5D.
    const Case cases[] = {
        {sealed, 364, true},
        {sealed + "Z", 364, true},          // a 733rd character is ignored
        {sealed + "00", 364, false},        // one byte too many
        {sealed.substr(0, 731), 364, false},
        {lower, 364, false},
        {std::string(732, 'G'), 364, false},
        {std::string(732, '0'), 364, false}, // hexadecimal, but the checks fail
        {sealed, 363, false},
        {sealed, 365, false},
        {"", 0, false},
        {"", 364, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " chars, n=" << c.n);
        std::vector<uint8_t> out = {0xEE};
        EXPECT_EQ(Unseal(c.text, c.n, &out), c.ok) << c.text.size() << " chars, n=" << c.n;
        if (c.ok)
            EXPECT_EQ(out, bytes);
        else
            EXPECT_EQ(out, std::vector<uint8_t>{0xEE});
    }
}

} // namespace
