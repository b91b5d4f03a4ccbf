// Under LANGUAGE=en the game speaks English: every dialog (title, texts, buttons, tips), every
// toolbar tip, every message box, the unit and the title, with no text of the system's own
// languages left; every text of the translation is finished. The text-fit test is built into
// this program too, so that it checks the English texts whole in their controls.
#include "app/record_saver.h"
#include "app/translation.h"
#include "dialog_test_util.h"
#include "platform/message_box.h"
#include "platform/profile_store.h"
#include "platform/qt/qt_services.h"
#include "ui/button/cflex_button.h"
#include "ui/command_ids.h"
#include "ui/dialogs/cmg_about_dlg.h"
#include "ui/dialogs/cmg_cgi_path_dlg.h"
#include "ui/dialogs/cmg_name_dlg.h"
#include "ui/dialogs/cmg_record_dlg.h"
#include "ui/link/open_help_file.h"
#include "ui/shown_texts.h"
#include "ui/string_table.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class EnglishEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_EQ(qgetenv("LANGUAGE"), "en") << "run with LANGUAGE=en (the test's environment)";
        ASSERT_EQ(mgInstallTranslation(*QCoreApplication::instance()), QStringLiteral("en"));
    }
};
[[maybe_unused]] ::testing::Environment* const kEnglish =
    ::testing::AddGlobalTestEnvironment(new EnglishEnvironment);

// A character of the system's own texts: Chinese characters, kana, CJK punctuation and
// full-width forms.
bool HasSystemLanguage(const QString& text)
{
    for (const QChar c : text) {
        const QChar::Script script = c.script();
        if (script == QChar::Script_Han || script == QChar::Script_Hiragana ||
            script == QChar::Script_Katakana || (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) ||
            (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text a dialog shows: title, labels, buttons, picture buttons' captions, tips.
std::vector<QString> ShownTexts(QWidget* dialog)
{
    std::vector<QString> texts{dialog->windowTitle()};
    for (QWidget* child : dialog->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(child))
            texts.push_back(label->text());
        else if (auto* button = qobject_cast<QPushButton*>(child))
            texts.push_back(button->text());
        else if (auto* flex = qobject_cast<CFlexButton*>(child))
            texts.push_back(flex->GetWindowText());
        texts.push_back(child->toolTip());
    }
    return texts;
}

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(MgInfoRecord&, const MgGameInfo&)> open;
    std::vector<QString> expected; // English that must be there: the walk found the texts
};

TEST(EnglishTexts, EveryDialogIsEnglish)
{
    const DialogCase cases[] = {
        {"name entry",
         [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
             return std::make_unique<CMgNameDlg>(nullptr, record, info,
                                                 PlaceResult(&record, "  1.000", 1000));
         },
         {"New record", "Name:", "OK", "Cancel", "Nice!   1.000 sec takes place 2!"}},
        {"records",
         [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
             return std::make_unique<CMgRecordDlg>(nullptr, record, info, 0);
         },
         {"Records", "OK", "Send", "Send the best to TAPPERHOUSE"}},
        {"ranking path",
         [](MgInfoRecord&, const MgGameInfo&) -> std::unique_ptr<QWidget> {
             return std::make_unique<CMgCgiPathDlg>(nullptr);
         },
         {"Choose the path", "OK"}},
        {"about",
         [](MgInfoRecord& record, const MgGameInfo& info) -> std::unique_ptr<QWidget> {
             return std::make_unique<CMgAboutDlg>(nullptr, record, info);
         },
         {"About", "Miron's Rodeo version 1.00", "Play time:", "(all rides)", "Clicks:",
          "(left + right)", "1 h 1 min 1 s.", "7 clicks."}},
    };
    const MgGameInfo info = test::RodeoInfo();
    for (const DialogCase& c : cases) {
        MgInfoRecord record = test::MakeRecord({{" 12.345", "rider", 12345}}, "rider");
        record.totalPlayMs = 3661000;
        record.totalClicks = 7;
        std::unique_ptr<QWidget> dialog = c.open(record, info);
        dialog->show();
        QApplication::processEvents();
        const std::vector<QString> texts = ShownTexts(dialog.get());
        for (const QString& text : texts)
            EXPECT_FALSE(HasSystemLanguage(text)) << c.name << ": \"" << text.toStdString() << "\"";
        for (const QString& english : c.expected) {
            EXPECT_NE(std::find(texts.begin(), texts.end(), english), texts.end())
                << c.name << ": no \"" << english.toStdString() << "\"";
        }
    }
}

TEST(EnglishTexts, EveryTipAndShownTextIsEnglish)
{
    for (unsigned id : {unsigned(kCmdNewGame), unsigned(kCmdPause), unsigned(kCmdStop),
                        unsigned(kCmdRecords), unsigned(kCmdHelp), unsigned(kCmdAbout),
                        unsigned(kCmdExit), unsigned(kStrProductTitle), unsigned(kStrSendTip)}) {
        const QString text = mgLoadText(id);
        EXPECT_FALSE(text.isEmpty()) << id;
        EXPECT_FALSE(HasSystemLanguage(text)) << id << ": " << text.toStdString();
    }
    EXPECT_EQ(mgLoadText(kCmdNewGame), QStringLiteral("New game (F5)"));
    const MgGameInfo info = test::RodeoInfo();
    EXPECT_EQ(mgShownTitle(info), QStringLiteral("Miron's Rodeo"));
    EXPECT_EQ(mgShownUnit(info), QStringLiteral("sec"));
    for (const char* text : mgPlainTexts())
        EXPECT_FALSE(HasSystemLanguage(mgShownText(text))) << text;
}

// The boxes the toolkit shows, as the player sees them: caption and text.
struct ShownBox {
    QString caption;
    QString text;
};

class BoxRecorder {
public:
    BoxRecorder()
    {
        platform::installQtServices();
        m_poll.setInterval(10);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            boxes.push_back({box->windowTitle(), box->text()});
            box->accept();
        });
        m_poll.start();
    }
    ~BoxRecorder() { platform::setMessageBoxHandler({}); }
    std::vector<ShownBox> boxes;

private:
    QTimer m_poll;
};

TEST(EnglishTexts, EveryMessageBoxIsEnglish)
{
    BoxRecorder recorder;
    const MgGameInfo info = test::RodeoInfo();
    // The help page is not beside this program.
    EXPECT_FALSE(OpenHelpFile(info));
    // A record that cannot be saved.
    {
        platform::ScopedProfileStore store;
        store.failWrites = true;
        CRecordSaver saver;
        EXPECT_FALSE(saver.Save(test::MakeRecord({}), info));
    }
    // The start-up failures, the link's and the fatal report's caption, as their code asks.
    for (const char* text : {"リソースが壊れています。", "DirectX の初期化に失敗しました。",
                             "リソース不足により初期化に失敗しました。",
                             "リンクのオープンに失敗しました"})
        platform::showMessageBox({text, info.title, platform::MessageIcon::Hand});
    platform::showMessageBox({"klDrawInit : can't use DirectDraw", "強制終了"});
    platform::showMessageBox({"x", "エラー"});

    ASSERT_EQ(recorder.boxes.size(), 8u);
    for (const ShownBox& box : recorder.boxes) {
        EXPECT_FALSE(HasSystemLanguage(box.caption)) << box.caption.toStdString();
        EXPECT_FALSE(HasSystemLanguage(box.text)) << box.text.toStdString();
    }
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("The help file cannot be found."));
    EXPECT_EQ(recorder.boxes[0].caption, QStringLiteral("Miron's Rodeo"));
    EXPECT_TRUE(recorder.boxes[1].text.startsWith(QStringLiteral("The record could not be saved.\n")));
    EXPECT_EQ(recorder.boxes[6].caption, QStringLiteral("Fatal error"));
}

TEST(EnglishTexts, EveryTextOfTheTranslationIsFinished)
{
    QFile file(QStringLiteral(MG_ENGLISH_TS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << MG_ENGLISH_TS;
    QXmlStreamReader xml(&file);
    int messages = 0;
    QString context, source;
    while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            const QString translation = xml.readElementText();
            ++messages;
            EXPECT_FALSE(unfinished) << source.toStdString();
            EXPECT_FALSE(translation.isEmpty()) << source.toStdString();
            EXPECT_FALSE(HasSystemLanguage(translation)) << source.toStdString();
            // What the program loaded says the same.
            EXPECT_EQ(QCoreApplication::translate(context.toUtf8().constData(), source.toUtf8().constData()),
                      translation)
                << source.toStdString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 40);
}

} // namespace
