// Where a sent score goes: the run-time ranking URL and the message's place in it.
#include "ui/dialogs/score_url.h"
#include "ui/string_table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The message gets a "Z" in front. The separator is "?" without a query, "&" after a non-empty
// one, and nothing when the query is empty or already ends in "&". The base is split at its first
// "#", so the "?" in "#x?y" belongs to the fragment and starts no query.
TEST(ScoreUrl, MessageGoesIntoTheQueryBeforeAnyFragment)
{
    struct Case {
        const char* name;
        const char* base;
        const char* expected;
    } cases[] = {
        {"plain", "http://h/cgi-bin/ranking/rdiv.cgi", "http://h/cgi-bin/ranking/rdiv.cgi?ZAB12"},
        {"with a query", "http://h/rank?lang=en", "http://h/rank?lang=en&ZAB12"},
        {"with an empty query", "http://h/rank?", "http://h/rank?ZAB12"},
        {"query ending in &", "http://h/rank?a=1&", "http://h/rank?a=1&ZAB12"},
        {"with a fragment", "http://h/rank#top", "http://h/rank?ZAB12#top"},
        {"query and fragment", "https://h/r?a=1#x?y", "https://h/r?a=1&ZAB12#x?y"},
        {"only a fragment mark", "http://h/rank#", "http://h/rank?ZAB12#"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mgPlaceScore(c.base, "AB12"), c.expected);
    }
}

class RankingBaseUrl : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests; TearDown also runs after a failed assertion.
    void TearDown() override { unsetenv(kRankingUrlVariable); }
};

TEST_F(RankingBaseUrl, EnvironmentSetsTheUrlWhenItIsAWebUrl)
{
    const std::string builtIn = mgLoadString(kStrRankingUrl);
    struct Case {
        const char* name;
        // An optional keeps an unset variable apart from one set to "", though both must give the
        // built-in URL.
        std::optional<const char*> set;
        std::string expected;
    } cases[] = {
        {"unset", std::nullopt, builtIn},
        {"local server", "http://127.0.0.1:8611/cgi-bin/ranking/rdiv.cgi",
         "http://127.0.0.1:8611/cgi-bin/ranking/rdiv.cgi"},
        {"https with a query", "https://scores.example.org/r?x=1", "https://scores.example.org/r?x=1"},
        {"empty", "", builtIn},
        {"a local file", "file:///etc/passwd", builtIn},
        {"a program", "/usr/bin/xcalc", builtIn},
        {"a script", "javascript:alert(1)", builtIn},
        {"no host", "http:///x.cgi", builtIn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.set)
            setenv(kRankingUrlVariable, *c.set, 1);
        else
            unsetenv(kRankingUrlVariable);
        // The variable changes between iterations within one process, so the expected results hold
        // only if the function reads it anew rather than keeping its first answer.
        EXPECT_EQ(mgRankingBaseUrl(), c.expected);
    }
}

} // namespace
