// The name entry: its controls, the placing, the buttons following the text, the name
// stored however the dialog ends, and the 16-byte field.
#include "dialog_test_util.h"
#include "ui/dialogs/cmg_name_dlg.h"
#include "ui/dialogs/cmg_record_dlg.h"
#include "ui/shown_texts.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace {

using test::ControlById;

class NameDialog : public ::testing::Test {
protected:
    MgGameInfo info = test::RodeoInfo();
    MgInfoRecord record = test::MakeRecord({{" 50.000", "Ann", 50000}, {" 20.000", "Ben", 20000}},
                                           "Zoe");

    std::unique_ptr<CMgNameDlg> Open(const char* time = " 30.500", uint32_t ms = 30500)
    {
        auto dlg = std::make_unique<CMgNameDlg>(nullptr, record, info,
                                                PlaceResult(&record, time, ms));
        dlg->show();
        return dlg;
    }
    static QLineEdit* Edit(QWidget* dlg) { return ControlById<QLineEdit>(dlg, 1018); }
    static QPushButton* Button(QWidget* dlg, int id) { return ControlById<QPushButton>(dlg, id); }
};

TEST_F(NameDialog, HasTheTemplateControlsWithTheSwappedButtonIds)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("記錄單"));
    QPushButton* confirm = Button(dlg.get(), 2);
    QPushButton* cancel = Button(dlg.get(), 1);
    ASSERT_NE(confirm, nullptr);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(confirm->text(), QStringLiteral("確定"));
    EXPECT_TRUE(confirm->isDefault());
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    EXPECT_FALSE(cancel->isDefault());
    ASSERT_NE(Edit(dlg.get()), nullptr);
    auto* message = ControlById<QLabel>(dlg.get(), 1019);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->font().bold());
    // The confirm button stands left of the cancel button, both on one line.
    EXPECT_LT(confirm->x(), cancel->x());
    EXPECT_EQ(confirm->y(), cancel->y());
}

TEST_F(NameDialog, PlacesTheResultAndCongratulatesWithThePlacing)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->m_nRank, 1);
    EXPECT_STREQ(record.ranking[1].timeText, " 30.500");
    EXPECT_EQ(record.ranking[1].timeMs, 30500u);
    EXPECT_STREQ(record.ranking[2].name, "Ben"); // shifted down with its name
    EXPECT_EQ(ControlById<QLabel>(dlg.get(), 1019)->text(),
              QStringLiteral("ナイス！ 30.500 秒ミロンで 2 位入賞！"));
}

TEST_F(NameDialog, PrefillsTheLastNameAllSelected)
{
    auto dlg = Open();
    EXPECT_EQ(Edit(dlg.get())->text(), QStringLiteral("Zoe"));
    EXPECT_EQ(Edit(dlg.get())->selectedText(), QStringLiteral("Zoe"));
    EXPECT_TRUE(Button(dlg.get(), 1)->isEnabled());
    EXPECT_TRUE(Button(dlg.get(), 2)->isEnabled());
}

TEST_F(NameDialog, EmptyLastNameStartsWithBothButtonsDisabled)
{
    record.playerName[0] = '\0';
    auto dlg = Open();
    EXPECT_TRUE(Edit(dlg.get())->text().isEmpty());
    EXPECT_FALSE(Button(dlg.get(), 1)->isEnabled());
    EXPECT_FALSE(Button(dlg.get(), 2)->isEnabled());
}

TEST_F(NameDialog, ButtonsFollowWhetherTheFieldHoldsText)
{
    auto dlg = Open();
    QLineEdit* edit = Edit(dlg.get());
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    EXPECT_FALSE(Button(dlg.get(), 1)->isEnabled());
    EXPECT_FALSE(Button(dlg.get(), 2)->isEnabled());
    test::TypeText(edit, QStringLiteral("x"));
    EXPECT_TRUE(Button(dlg.get(), 1)->isEnabled());
    EXPECT_TRUE(Button(dlg.get(), 2)->isEnabled());
}

struct CloseCase {
    const char* label;
    std::function<void(CMgNameDlg*)> close;
    int expectedResult;
};

class NameDialogClose : public NameDialog, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(NameDialogClose, StoresTheNameInTheEntryAndTheLastName)
{
    const CloseCase& c = GetParam();
    auto dlg = Open();
    QLineEdit* edit = Edit(dlg.get());
    edit->setFocus();
    edit->selectAll();
    test::TypeText(edit, QStringLiteral("ミロン"));
    c.close(dlg.get());
    EXPECT_FALSE(dlg->isVisible()) << c.label;
    EXPECT_EQ(dlg->result(), c.expectedResult) << c.label;
    EXPECT_STREQ(record.ranking[1].name, "ミロン") << c.label;
    EXPECT_STREQ(record.playerName, "ミロン") << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, NameDialogClose,
    ::testing::Values(
        CloseCase{"enter",
                  [](CMgNameDlg* d) { QTest::keyClick(ControlById<QLineEdit>(d, 1018), Qt::Key_Return); },
                  kIdCancel},
        CloseCase{"confirm_button",
                  [](CMgNameDlg* d) { QTest::mouseClick(ControlById<QPushButton>(d, 2), Qt::LeftButton); },
                  kIdCancel},
        CloseCase{"cancel_button",
                  [](CMgNameDlg* d) { QTest::mouseClick(ControlById<QPushButton>(d, 1), Qt::LeftButton); },
                  kIdOk},
        CloseCase{"escape",
                  [](CMgNameDlg* d) { QTest::keyClick(ControlById<QLineEdit>(d, 1018), Qt::Key_Escape); },
                  kIdCancel},
        CloseCase{"close_box", [](CMgNameDlg* d) { d->close(); }, kIdCancel}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NameDialog, ADialogDestroyedWhileOpenStillNamesTheEntry)
{
    {
        auto dlg = Open();
        Edit(dlg.get())->setText(QStringLiteral("Kit"));
    }
    EXPECT_STREQ(record.ranking[1].name, "Kit");
    EXPECT_STREQ(record.playerName, "Kit");
}

TEST_F(NameDialog, AnEmptyFieldStoresAnEmptyName)
{
    auto dlg = Open();
    Edit(dlg.get())->clear();
    QTest::keyClick(Edit(dlg.get()), Qt::Key_Return); // the disabled default does nothing
    EXPECT_TRUE(dlg->isVisible());
    QTest::keyClick(Edit(dlg.get()), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_STREQ(record.ranking[1].name, "");
    EXPECT_STREQ(record.playerName, "");
}

struct LimitCase {
    const char* label;
    QString typed;
    const char* kept; // UTF-8
};

class NameDialogLimit : public NameDialog, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(NameDialogLimit, TheFieldTakesSixteenBytesAndNeverSplitsACharacter)
{
    const LimitCase& c = GetParam();
    auto dlg = Open();
    QLineEdit* edit = Edit(dlg.get());
    edit->setFocus();
    edit->selectAll();
    test::TypeText(edit, c.typed);
    EXPECT_EQ(edit->text().toStdString(), c.kept) << c.label;
    dlg->close();
    EXPECT_STREQ(record.ranking[1].name, c.kept) << c.label;
    EXPECT_LE(std::strlen(record.playerName), 16u) << c.label;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameDialogLimit,
    ::testing::Values(
        LimitCase{"sixteen_latin", QStringLiteral("ABCDEFGHIJKLMNOP"), "ABCDEFGHIJKLMNOP"},
        LimitCase{"twenty_latin", QStringLiteral("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP"},
        // five kana are 15 bytes; a sixth would make 18
        LimitCase{"kana", QStringLiteral("あいうえおかき"), "あいうえお"},
        // 14 Latin bytes and a 3-byte kana would make 17: the kana is refused, one more
        // Latin letter still fits
        LimitCase{"mixed", QStringLiteral("ABCDEFGHIJKLMNあO"), "ABCDEFGHIJKLMNO"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(NameDialog, AnInputMethodCommitTooLongAsAWholeKeepsWhatFits)
{
    auto dlg = Open();
    QLineEdit* edit = Edit(dlg.get());
    edit->setFocus();
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("やまだたろう")); // 18 bytes
    QApplication::sendEvent(edit, &commit);
    dlg->close();
    EXPECT_STREQ(record.ranking[1].name, "やまだたろ");
    EXPECT_STREQ(record.playerName, "やまだたろ");
}

TEST_F(NameDialog, AResultThatDoesNotPlaceShowsNothing)
{
    record = test::MakeRecord(std::vector<test::Row>(10, {" 50.000", "Ann", 50000}));
    CMgNameDlg dlg(nullptr, record, info, PlaceResult(&record, "  9.999", 9999));
    EXPECT_EQ(dlg.m_nRank, -1);
    bool calledBack = false;
    dlg.RunAndShowRecords([&] { calledBack = true; });
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(calledBack); // nothing was placed, nothing to keep
    EXPECT_STREQ(record.ranking[9].name, "Ann");
}

TEST_F(NameDialog, CancelButtonLeadsToTheRecordsWithTheNewRowHighlighted)
{
    CMgNameDlg dlg(nullptr, record, info, PlaceResult(&record, " 30.500", 30500));
    int highlighted = -2;
    std::string nameSeen;
    std::string nameWhenCalledBack;
    bool calledBackBeforeRecords = false;
    std::optional<test::OnModal> onRecords;
    test::OnModal onName([&](QWidget* nameDlg) {
        Edit(nameDlg)->setText(QStringLiteral("Max"));
        onRecords.emplace(
            [&](QWidget* records) {
                if (auto* recordDlg = dynamic_cast<CMgRecordDlg*>(records)) {
                    highlighted = recordDlg->Highlight();
                    nameSeen = record.ranking[1].name;
                    calledBackBeforeRecords = !nameWhenCalledBack.empty();
                }
                records->close();
            },
            nameDlg);
        QTest::mouseClick(Button(nameDlg, 1), Qt::LeftButton);
    });
    dlg.RunAndShowRecords([&] { nameWhenCalledBack = record.ranking[1].name; });
    ASSERT_TRUE(onRecords.has_value());
    EXPECT_TRUE(onRecords->fired());
    EXPECT_EQ(highlighted, 1);
    EXPECT_EQ(nameSeen, "Max"); // named before the records dialog opened
    // The host's save hook sees the named entry, before the records dialog opens.
    EXPECT_EQ(nameWhenCalledBack, "Max");
    EXPECT_TRUE(calledBackBeforeRecords);
}

TEST_F(NameDialog, ConfirmReturnsWithoutTheRecords)
{
    CMgNameDlg dlg(nullptr, record, info, PlaceResult(&record, " 30.500", 30500));
    std::optional<test::OnModal> onRecords;
    test::OnModal onName([&](QWidget* nameDlg) {
        onRecords.emplace([](QWidget* other) { other->close(); }, nameDlg);
        QTest::mouseClick(Button(nameDlg, 2), Qt::LeftButton);
    });
    int calledBack = 0;
    dlg.RunAndShowRecords([&] { ++calledBack; });
    EXPECT_TRUE(onName.fired());
    ASSERT_TRUE(onRecords.has_value());
    EXPECT_FALSE(onRecords->fired());
    EXPECT_STREQ(record.ranking[1].name, "Zoe");
    EXPECT_EQ(calledBack, 1); // the save hook runs however the dialog ended
}

TEST_F(NameDialog, TheDefaultNameIsOfferedInThePlayersLanguageAndKeptAsTheDefault)
{
    const struct {
        const char* name;
        const char* language;    // nullptr: the system's own texts
        const char* translated;  // a translator's own default name, or nullptr
        const char* offered;
    } cases[] = {
        {"Japanese (the system's own)", nullptr, nullptr, "あなた"},
        {"English", "en", nullptr, "You"},
        {"a translation longer than a name: cut as a name is", nullptr,
         "Vous-même, cavalier", "Vous-même, cava"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedLanguage language(c.language, c.translated);
        record = test::MakeRecord({{" 50.000", "Ann", 50000}}); // the last name is the default
        {
            auto dlg = Open();
            EXPECT_EQ(Edit(dlg.get())->text().toStdString(), c.offered);
            EXPECT_TRUE(Edit(dlg.get())->hasSelectedText());
            dlg->close(); // left as offered
        }
        EXPECT_STREQ(record.playerName, "あなた") << "the record keeps the default as it is";
        EXPECT_STREQ(record.ranking[1].name, "あなた");
        // The same default is offered again, whatever the language next time.
        {
            auto dlg = Open(" 40.000", 40000);
            EXPECT_EQ(Edit(dlg.get())->text().toStdString(), c.offered);
            Edit(dlg.get())->setText(QStringLiteral("Kim")); // the player's own name
        }
        EXPECT_STREQ(record.playerName, "Kim");
        EXPECT_STREQ(record.ranking[1].name, "Kim");
        // A name other than the default is offered as it stands.
        auto dlg = Open(" 30.000", 30000);
        EXPECT_EQ(Edit(dlg.get())->text(), QStringLiteral("Kim"));
    }
}

// Only the default is offered as it was stored: a player who types the words the default
// reads as is named by them, in every language and on the ranking.
TEST_F(NameDialog, ANameTypedAsTheDefaultReadsIsKeptAsTyped)
{
    test::ScopedLanguage english("en");
    {
        auto dlg = Open(); // offers the last name, Zoe
        QLineEdit* edit = Edit(dlg.get());
        edit->setFocus();
        edit->selectAll();
        test::TypeText(edit, QStringLiteral("You"));
    }
    EXPECT_STREQ(record.ranking[1].name, "You");
    EXPECT_STREQ(record.playerName, "You");
    {
        auto dlg = Open(" 40.000", 40000);
        EXPECT_EQ(Edit(dlg.get())->text(), QStringLiteral("You"));
        dlg->close(); // left as offered: the player's own "You", not the default
    }
    EXPECT_STREQ(record.playerName, "You");
    EXPECT_STREQ(record.ranking[1].name, "You");
}

TEST(ShownPlayerName, OnlyTheDefaultIsTranslated)
{
    test::ScopedLanguage english("en");
    EXPECT_EQ(mgShownPlayerName(QStringLiteral("あなた")), QStringLiteral("You"));
    for (const char* name : {"Ann", "you", "あなた ", "Your", "You"})
        EXPECT_EQ(mgShownPlayerName(QString::fromUtf8(name)).toStdString(), name);
}

} // namespace
