// The query and form decoding the handlers rely on: escapes, '+', repeats, and what is
// malformed left as it stands.
#include "url_form.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlForm, DecodesFieldsAsABrowserEncodesThem)
{
    struct Case {
        const char* name;
        const char* text;
        // What the text must decode to. The NUL case gives its length, because a plain C string
        // would end at the x.
        std::map<std::string, std::string> fields;
    } cases[] = {
        {"plain", "a=1&b=2", {{"a", "1"}, {"b", "2"}}},
        {"escapes and plus", "name=M%C3%AD+ron%21", {{"name", "Mí ron!"}}},
        {"the first of repeats", "a=1&a=2", {{"a", "1"}}},
        {"no value", "Z0A12&x=", {{"Z0A12", ""}, {"x", ""}}},
        {"empty items", "&&a=1&", {{"a", "1"}}},
        {"an escaped ampersand is data", "a=x%26b%3Dy", {{"a", "x&b=y"}}},
        {"a cut escape stays", "a=%4", {{"a", "%4"}}},
        {"a bad escape stays", "a=%zz%41", {{"a", "%zzA"}}},
        {"an escaped key", "n%61me=v", {{"name", "v"}}},
        {"a NUL is data", "a=x%00y", {{"a", std::string("x\0y", 3)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh map for each case: the first value of a repeated key stays, so leftovers would
        // hide later values.
        std::map<std::string, std::string> fields;
        AddFormFields(c.text, &fields);
        EXPECT_EQ(fields, c.fields);
    }
}

TEST(UrlForm, APathKeepsItsPlus)
{
    // The flag says whether '+' means a space. It does in a query or form, but in a path it is an
    // ordinary character; %20 is a space in both.
    EXPECT_EQ(PercentDecode("/a+b%20c", false), "/a+b c");
    EXPECT_EQ(PercentDecode("/a+b%20c", true), "/a b c");
}

} // namespace
