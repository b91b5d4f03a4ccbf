// The hidden path dialog: its controls, and the typed text kept only on OK.
#include "dialog_test_util.h"
#include "ui/dialogs/cmg_cgi_path_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using test::ControlById;

TEST(CgiPathDialog, HasTheTemplateControls)
{
    CMgCgiPathDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("選擇路徑"));
    auto* ok = ControlById<QPushButton>(&dlg, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("確定"));
    EXPECT_TRUE(ok->isDefault());
    ASSERT_NE(ControlById<QLineEdit>(&dlg, 1023), nullptr);
    EXPECT_TRUE(dlg.m_strCgiPath.isEmpty());
}

struct EndCase {
    const char* label;
    std::function<void(CMgCgiPathDlg*)> end;
    int expectedResult;
    bool keepsText;
};

class CgiPathDialogEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(CgiPathDialogEnd, KeepsTheTypedUrlOnlyWhenConfirmed)
{
    const EndCase& c = GetParam();
    CMgCgiPathDlg dlg;
    dlg.show();
    QTest::keyClicks(ControlById<QLineEdit>(&dlg, 1023), QStringLiteral("https://a.example/r.cgi"));
    c.end(&dlg);
    EXPECT_FALSE(dlg.isVisible()) << c.label;
    EXPECT_EQ(dlg.result(), c.expectedResult) << c.label;
    EXPECT_EQ(dlg.m_strCgiPath,
              c.keepsText ? QStringLiteral("https://a.example/r.cgi") : QString())
        << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CgiPathDialogEnd,
    ::testing::Values(
        EndCase{"ok_button",
                [](CMgCgiPathDlg* d) { QTest::mouseClick(ControlById<QPushButton>(d, 1), Qt::LeftButton); },
                kIdOk, true},
        EndCase{"enter",
                [](CMgCgiPathDlg* d) { QTest::keyClick(ControlById<QLineEdit>(d, 1023), Qt::Key_Return); },
                kIdOk, true},
        EndCase{"escape",
                [](CMgCgiPathDlg* d) { QTest::keyClick(ControlById<QLineEdit>(d, 1023), Qt::Key_Escape); },
                kIdCancel, false},
        EndCase{"close_box", [](CMgCgiPathDlg* d) { d->close(); }, kIdCancel, false}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
