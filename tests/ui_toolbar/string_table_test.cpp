// The string table: the toolbar's tip texts, the URLs and the empty text of a missing id.
#include "platform/open_url.h"
#include "ui/string_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringTable, TipTextsAreTheButtonNames)
{
    const std::pair<unsigned, const char*> cases[] = {
        {1000, "新遊戲(F5)"}, {1001, "暫停(F6)"},   {1002, "終止(F7)"},
        {1004, "記錄(F8)"},   {1006, "關於(F10)"},  {1007, "離開遊戲(ESC)"},
        {1011, "說明主題(F9)"}, {1101, "前往軟體首頁"},
    };
    for (const auto& [id, text] : cases)
        EXPECT_STREQ(mgLoadString(id), text) << id;
}

TEST(StringTable, UrlsAreWebUrlsAndTheRankingPathIsFixed)
{
    EXPECT_TRUE(platform::isWebUrl(mgLoadString(kStrHomePageUrl)));
    const std::string ranking = mgLoadString(kStrRankingUrl);
    EXPECT_TRUE(platform::isWebUrl(ranking));
    const std::string path = "/cgi-bin/ranking/rdiv.cgi";
    ASSERT_GE(ranking.size(), path.size());
    EXPECT_EQ(ranking.substr(ranking.size() - path.size()), path);
    EXPECT_STRNE(mgLoadString(kStrProductTitle), "");
}

TEST(StringTable, MissingIdGivesAnEmptyText)
{
    for (unsigned id : {0u, 1003u, 1005u, 0xFFFFFFFFu})
        EXPECT_STREQ(mgLoadString(id), "") << id;
}

} // namespace
