// The ride time in six digit pictures: "%07.3f" of elapsedMs, big digits for the seconds,
// small ones for the milliseconds; from 1000 s on the display stays at 999.999.
#include "game/state_fixture.h"
#include "game/time_digits.h"

#include <cstdio>
#include <string>

namespace {

class TimeDigitsTest : public gametest::StateFixture {
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        givePermanentSprites();
    }
    // The digits as shown, read back from the source columns: "ddd.ddd".
    std::string shown() const
    {
        std::string text;
        for (const SpriteNode& d : big) {
            EXPECT_EQ(d.sourceLeft % 34, 0);
            EXPECT_EQ(d.sourceRight - d.sourceLeft, 33);
            text += static_cast<char>('0' + d.sourceLeft / 34);
        }
        text += '.';
        for (const SpriteNode& d : small) {
            EXPECT_EQ(d.sourceLeft % 27, 0);
            EXPECT_EQ(d.sourceRight - d.sourceLeft, 26);
            text += static_cast<char>('0' + d.sourceLeft / 27);
        }
        return text;
    }
};

TEST_F(TimeDigitsTest, ShowsSecondsWithThreeDecimals)
{
    struct Case {
        uint32_t ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "000.000"},        {59999, "059.999"},     {123456, "123.456"},
        {1005, "001.005"},     {999999, "999.999"},    {1000000, "999.999"},
        {1234567, "999.999"},  {4294967295u, "999.999"}, {16, "000.016"},
    };
    for (const Case& c : cases) {
        g_rodeo.elapsedMs = c.ms;
        UpdateTimeDigits();
        EXPECT_EQ(shown(), c.text) << c.ms;
    }
}

// Every time the six digits can show reads as printf's "%07.3f" of it in seconds.
TEST_F(TimeDigitsTest, EveryShownTimeMatchesPrintf)
{
    for (uint32_t ms = 0; ms <= kMaxShownMs; ++ms) {
        g_rodeo.elapsedMs = ms;
        UpdateTimeDigits();
        char text[16];
        std::snprintf(text, sizeof text, "%07.3f", ms * 0.001);
        bool same = true;
        for (int i = 0; i < kDigitCount; ++i) {
            same = same && big[i].sourceLeft == 34 * (text[i] - '0')
                && small[i].sourceLeft == 27 * (text[4 + i] - '0');
        }
        if (!same) {
            ADD_FAILURE() << ms << " ms shows " << shown() << ", printf gives " << text;
            return;
        }
    }
}

TEST_F(TimeDigitsTest, OnlyTheDigitColumnsChange)
{
    for (int i = 0; i < kDigitCount; ++i) {
        big[i].sourceTop = 301;
        big[i].sourceBottom = 338;
        big[i].x = 76 + 34 * i;
        small[i].sourceTop = 339;
        small[i].sourceBottom = 368;
    }
    g_rodeo.elapsedMs = 2000000;
    UpdateTimeDigits();
    for (int i = 0; i < kDigitCount; ++i) {
        EXPECT_EQ(big[i].sourceTop, 301);
        EXPECT_EQ(big[i].sourceBottom, 338);
        EXPECT_EQ(big[i].x, 76 + 34 * i);
        EXPECT_EQ(small[i].sourceTop, 339);
        EXPECT_EQ(small[i].sourceBottom, 368);
        // Never beyond digit 9 of the sheet's rows.
        EXPECT_LE(big[i].sourceRight, 34 * 9 + 33);
        EXPECT_LE(small[i].sourceRight, 27 * 9 + 26);
    }
}

} // namespace
