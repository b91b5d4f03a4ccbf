// The about box: version in bold, the link set up with its colours, URL and tip, and the
// play statistics as texts.
#include "dialog_test_util.h"
#include "ui/dialogs/cmg_about_dlg.h"
#include "ui/link/cmg_link_static.h"
#include "ui/string_table.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using test::ControlById;

struct PlayTimeCase {
    uint32_t ms;
    const char* text;
};

class AboutPlayTime : public ::testing::TestWithParam<PlayTimeCase> {};

TEST_P(AboutPlayTime, ShowsHoursMinutesAndSecondsAsNeeded)
{
    const PlayTimeCase& c = GetParam();
    MgInfoRecord record = test::MakeRecord({});
    record.totalPlayMs = c.ms;
    const MgGameInfo info = test::RodeoInfo();
    CMgAboutDlg dlg(nullptr, record, info);
    dlg.show();
    EXPECT_EQ(ControlById<QLabel>(&dlg, 1020)->text(), QString::fromUtf8(c.text)) << c.ms;
}

INSTANTIATE_TEST_SUITE_P(Totals, AboutPlayTime,
                         ::testing::Values(PlayTimeCase{0, "0秒"}, PlayTimeCase{999, "0秒"},
                                           PlayTimeCase{59999, "59秒"},
                                           PlayTimeCase{60000, "1分0秒"},
                                           PlayTimeCase{3599999, "59分59秒"},
                                           PlayTimeCase{3600000, "1時間0分0秒"},
                                           PlayTimeCase{90061000, "25時間1分1秒"},
                                           PlayTimeCase{4294967295u, "1193時間2分47秒"}));

TEST(AboutDialog, ShowsClicksVersionAndTheHomePageLink)
{
    MgInfoRecord record = test::MakeRecord({});
    record.totalClicks = 4294967295u;
    const MgGameInfo info = test::RodeoInfo();
    CMgAboutDlg dlg(nullptr, record, info);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("關於"));
    EXPECT_EQ(ControlById<QLabel>(&dlg, 1021)->text(), QStringLiteral("4294967295回"));
    auto* version = ControlById<QLabel>(&dlg, 1012);
    EXPECT_EQ(version->text(), QStringLiteral("ミロンのロデオ Version1.00"));
    EXPECT_TRUE(version->font().bold());
    auto* ok = ControlById<QPushButton>(&dlg, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    ASSERT_NE(ControlById<QLabel>(&dlg, 1011), nullptr);

    CMgLinkStatic* link = ControlById<CMgLinkStatic>(&dlg, 1013);
    ASSERT_NE(link, nullptr);
    const QString url = QString::fromUtf8(mgLoadString(kStrHomePageUrl));
    EXPECT_EQ(link->text(), url);
    EXPECT_EQ(link->m_strURL, url);
    EXPECT_EQ(link->toolTip(), QString::fromUtf8(mgLoadString(kStrProductTitle)));
    EXPECT_EQ(link->m_crLink, QColor(16, 16, 255));
    EXPECT_EQ(link->m_crVisited, QColor(16, 16, 255));
    EXPECT_EQ(link->m_crHover, QColor(255, 16, 16));
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
}

TEST(AboutDialog, AFreshRecordReadsZero)
{
    const MgInfoRecord record = test::MakeRecord({});
    const MgGameInfo info = test::RodeoInfo();
    CMgAboutDlg dlg(nullptr, record, info);
    dlg.show();
    EXPECT_EQ(ControlById<QLabel>(&dlg, 1020)->text(), QStringLiteral("0秒"));
    EXPECT_EQ(ControlById<QLabel>(&dlg, 1021)->text(), QStringLiteral("0回"));
}

} // namespace
