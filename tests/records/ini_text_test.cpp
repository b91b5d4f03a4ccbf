// The ini text of the token file.
#include "platform/profile_store.h"

#include <gtest/gtest.h>

namespace {

// The tables also spell this section and key in other cases, as "[Vertical Settings]" and "mx100",
// so a lookup that compared case exactly would fail.
constexpr const char* kSection = "vertical settings";
constexpr const char* kKey = "MX100";

// Each text is searched for the same section and key. A key counts only below its own section
// header, and a key with an empty value is still found, with "" as the value.
TEST(IniTextTest, FindTable)
{
    struct Case {
        const char* text;
        bool found;
        const char* value;
    };
    // The misses differ in cause: a missing key, a key above the first header, a key line without
    // an equals sign, a header without its closing bracket, and an empty text.
    const Case cases[] = {
        {"[vertical settings]\nMX100=0123\n", true, "0123"},
        {"[Vertical Settings]\r\n  mx100 = 0123  \r\n", true, "0123"},
        {"[other]\nMX100=1\n[vertical settings]\nMX100=2\n", true, "2"},
        {"[vertical settings]\n;MX100=1\nMX100=2", true, "2"},
        {"[vertical settings]\nMX200=1\n", false, ""},
        {"MX100=1\n[vertical settings]\n", false, ""},
        {"[vertical settings]\nMX100=1\n[other]\n", true, "1"},
        {"[vertical settings]\nMX100\n", false, ""},
        {"[vertical settings]\nMX100=\n", true, ""},
        {"[vertical settings\nMX100=1\n", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        // A marker that no row expects as a value, so a failed lookup that cleared or wrote the
        // output would show.
        std::string value = "untouched";
        EXPECT_EQ(platform::findIniValue(c.text, kSection, kKey, &value), c.found) << c.text;
        EXPECT_EQ(value, c.found ? c.value : "untouched") << c.text;
    }
}

// Setting a value may change only the line of that key: other settings, other sections and the
// file's line endings stay as they were.
TEST(IniTextTest, SetTable)
{
    struct Case {
        const char* text;
        const char* result;
    };
    // A new key goes after the last setting of its section, before the blank line that parts it
    // from the next one. A missing section is added at the end after a blank line, and a last line
    // without a newline gets one first.
    const Case cases[] = {
        {"", "[vertical settings]\nMX100=V\n"},
        {"[vertical settings]\nMX100=old\nMX200=keep\n", "[vertical settings]\nMX100=V\nMX200=keep\n"},
        {"[vertical settings]\r\nMX100=old\r\n", "[vertical settings]\r\nMX100=V\r\n"},
        {"[vertical settings]\nMX200=keep\n\n[other]\nx=1\n",
         "[vertical settings]\nMX200=keep\nMX100=V\n\n[other]\nx=1\n"},
        {"[vertical settings]", "[vertical settings]\nMX100=V\n"},
        {"[other]\nx=1", "[other]\nx=1\n\n[vertical settings]\nMX100=V\n"},
        {"[other]\nMX100=1\n", "[other]\nMX100=1\n\n[vertical settings]\nMX100=V\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string out;
        ASSERT_TRUE(platform::setIniValue(c.text, kSection, kKey, "V", &out)) << c.text;
        EXPECT_EQ(out, c.result) << c.text;
        // Reading the result back shows that the writer and the reader agree on the format.
        std::string value;
        EXPECT_TRUE(platform::findIniValue(out, kSection, kKey, &value));
        EXPECT_EQ(value, "V");
    }
}

TEST(IniTextTest, RefusesNamesAndValuesThatWouldChangeTheFile)
{
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    // A line break in a value would start a second setting, an equals sign in a key would move the
    // point where the line is split, and a bracket in a section name would end the header early.
    const Case cases[] = {
        {kSection, kKey, "a\nMX200=b"},
        {kSection, kKey, "a\rb"},
        {kSection, "MX=100", "v"},
        {kSection, "", "v"},
        {"a]b", kKey, "v"},
        {"", kKey, "v"},
        {"x\n[y", kKey, "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "section \"" << c.section << "\" key \"" << c.key
                                        << "\" value \"" << c.value << "\"");
        std::string out = "untouched";
        EXPECT_FALSE(platform::setIniValue("[a]\nb=c\n", c.section, c.key, c.value, &out));
        EXPECT_EQ(out, "untouched");
    }
}

} // namespace
