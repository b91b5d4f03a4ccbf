// Watching from the records dialog: its designed controls stay as they are; over a row that
// can be watched the pointer is a hand with a tip, and a double-click there closes the
// dialog with that row chosen. Other rows, and the table while it slides in, choose nothing.
#include "dialog_test_util.h"
#include "platform/clock.h"
#include "ui/dialogs/cmg_record_dlg.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using test::ControlById;

class RecordWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        watch.watchable[0] = true;
        watch.watchable[2] = true;
    }
    // Opens the dialog and lets the slide-in end.
    void open(CMgRecordDlg& dlg)
    {
        dlg.show();
        clock.advance(CMgRecordDlg::kRevealDelayMs);
        for (int i = 0; i <= CMgRecordDlg::kRevealFrames; ++i) {
            dlg.RevealTick();
            clock.advance(CMgRecordDlg::kRevealFrameMs);
        }
        ASSERT_EQ(dlg.m_nRevealState, kAnimIdle);
    }
    QLabel* table(CMgRecordDlg& dlg) { return ControlById<QLabel>(&dlg, CMgRecordDlg::kIdTable); }

    platform::ScopedTestClock clock{5000};
    MgGameInfo info = test::RodeoInfo();
    MgInfoRecord record = test::MakeRecord(
        {{" 61.250", "ミロン", 61250}, {" 40.000", "Ann", 40000}, {" 12.345", "Ben", 12345}});
    MgRecordWatch watch;
};

TEST_F(RecordWatch, RowsLieWhereTheTableWritesThem)
{
    CMgRecordDlg dlg(nullptr, record, info, -1, &watch);
    for (int row = 0; row < kRankCount; ++row)
        EXPECT_EQ(dlg.RowAt(dlg.RowCentre(row)), row);
    EXPECT_EQ(dlg.RowAt({100, 10}), -1) << "the column titles";
}

TEST_F(RecordWatch, ADoubleClickOnAWatchableRowChoosesIt)
{
    CMgRecordDlg dlg(nullptr, record, info, -1, &watch);
    open(dlg);
    QTest::mouseMove(table(dlg), dlg.RowCentre(1));
    EXPECT_EQ(table(dlg)->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseDClick(table(dlg), Qt::LeftButton, {}, dlg.RowCentre(1));
    EXPECT_EQ(watch.chosenRow, -1) << "row 2 has no kept ride";
    EXPECT_TRUE(dlg.isVisible());

    QTest::mouseMove(table(dlg), dlg.RowCentre(2));
    EXPECT_EQ(table(dlg)->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(table(dlg)->toolTip().isEmpty());
    QTest::mouseDClick(table(dlg), Qt::LeftButton, {}, dlg.RowCentre(2));
    EXPECT_EQ(watch.chosenRow, 2);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), 1);
}

TEST_F(RecordWatch, NothingIsChosenWhileTheTableSlidesIn)
{
    CMgRecordDlg dlg(nullptr, record, info, -1, &watch);
    dlg.show();
    QTest::mouseDClick(table(dlg), Qt::LeftButton, {}, dlg.RowCentre(0));
    EXPECT_EQ(watch.chosenRow, -1);
}

TEST_F(RecordWatch, WithoutRowsToWatchTheTableTakesNoDoubleClick)
{
    CMgRecordDlg dlg(nullptr, record, info, -1);
    open(dlg);
    QTest::mouseDClick(table(dlg), Qt::LeftButton, {}, dlg.RowCentre(0));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(table(dlg)->toolTip().isEmpty());
}

} // namespace
