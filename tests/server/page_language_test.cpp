// The pages put English first for a browser that prefers English (Accept-Language), and
// Chinese first otherwise, as they always have.
#include "ranking_page.h"
#include "refusals.h"

#include <gtest/gtest.h>

namespace {

TEST(PageLanguage, EnglishComesFirstOnlyWhereTheBrowserPrefersIt)
{
    struct Case {
        const char* acceptLanguage;
        PageLanguage order;
    };
    constexpr PageLanguage zh = PageLanguage::ChineseFirst, en = PageLanguage::EnglishFirst;
    const Case cases[] = {
        {"", zh},
        {"en", en},
        {"en-US,en;q=0.9", en},
        {"EN-gb", en},
        {"ja,en;q=0.5", en}, // English, and no Chinese
        {"zh-TW,zh;q=0.9,en;q=0.8", zh},
        {"en;q=0.5, zh;q=0.9", zh},
        {"zh,en", zh},       // equal weights: the first named
        {"en,zh", en},
        {"zh;q=0, en;q=0.1", en},
        {"en;q=0", zh},      // not acceptable at all
        {"en;q=abc", zh},    // a weight that is no number counts as none
        {"fr,de", zh},
        {"*", zh},
        {"english", zh},     // not the tag "en"
        {" en-US ; q=0.7 , fr", en},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageLanguageOf(c.acceptLanguage), c.order) << "'" << c.acceptLanguage << "'";
}

TEST(PageLanguage, APageBuiltForEnglishSaysItsEnglishFirst)
{
    const Refusal refusal = RefusalOf(PageError::Unavailable);
    const std::string chinese = RefusalPageHtml(refusal);
    std::string english;
    {
        const ScopedPageLanguage language(PageLanguage::EnglishFirst);
        english = RefusalPageHtml(refusal);
    }
    EXPECT_NE(chinese.find("<html lang=\"zh-Hant\">"), std::string::npos);
    EXPECT_NE(english.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(english.find("Ranking <span class=\"en\" lang=\"zh-Hant\">排行榜</span>"), std::string::npos);
    EXPECT_NE(chinese.find("排行榜 <span class=\"en\" lang=\"en\">Ranking</span>"), std::string::npos);
    // The scope ends: the next page is as before.
    EXPECT_EQ(RefusalPageHtml(refusal), chinese);
}

} // namespace
