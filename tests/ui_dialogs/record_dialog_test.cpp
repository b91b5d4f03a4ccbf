// The records dialog: its controls, the slide-in frame by frame on the test clock and its
// stop on close, and the URL that the send button hands to the browser.
#include "dialog_test_util.h"
#include "support/fake_ranking_server.h"
#include "platform/clock.h"
#include "platform/qt/posted_events.h"
#include "records/core/seal.h"
#include "ui/button/cflex_button.h"
#include "ui/dialogs/cmg_record_dlg.h"
#include "ui/dialogs/record_table.h"
#include "ui/dialogs/score_url.h"
#include "ui/dialogs/send_keys.h"
#include "ui/string_table.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <optional>

namespace {

using test::ControlById;

QImage Shown(CMgRecordDlg& dlg)
{
    return ControlById<QLabel>(&dlg, 1016)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

class RecordDialog : public ::testing::Test {
protected:
    MgGameInfo info = test::RodeoInfo();
    MgInfoRecord record = test::MakeRecord(
        {{" 61.250", "ミロン", 61250}, {" 40.000", "Ann", 40000}, {" 12.345", "Ben", 12345}});
};

TEST_F(RecordDialog, HasTheTemplateControls)
{
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("記錄"));
    auto* ok = ControlById<QPushButton>(&dlg, 1);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("確定"));
    EXPECT_TRUE(ok->isDefault());
    auto* send = ControlById<CFlexButton>(&dlg, 1101);
    ASSERT_NE(send, nullptr);
    EXPECT_EQ(send->GetWindowText(), QStringLiteral("寄出"));
    EXPECT_EQ(send->m_nBorder, 1);
    EXPECT_EQ(send->toolTip(), QStringLiteral("前往軟體首頁"));
    EXPECT_TRUE(send->isEnabled());
    auto* table = ControlById<QLabel>(&dlg, 1016);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->contentsRect().size(), QSize(kTableWidth, kTableHeight));
    EXPECT_TRUE(dlg.rect().contains(table->geometry()));
    EXPECT_TRUE(dlg.rect().contains(send->geometry()));
    EXPECT_TRUE(dlg.rect().contains(ok->geometry()));
}

TEST_F(RecordDialog, SendIsDisabledWithoutRecords)
{
    record = test::MakeRecord({});
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    EXPECT_FALSE(ControlById<CFlexButton>(&dlg, 1101)->isEnabled());
}

TEST_F(RecordDialog, TablePictureIsTheBackgroundWithTheRowsWritten)
{
    CMgRecordDlg dlg(nullptr, record, info, 2);
    dlg.show();
    QImage background(QStringLiteral(":/bitmap/155"));
    ASSERT_FALSE(background.isNull()) << "the table bitmap is a program resource";
    EXPECT_EQ(background.size(), QSize(kTableWidth, kTableHeight));
    const QImage expected = mgDrawRecordTable(background, record, QStringLiteral("秒ミロン"), 2);
    EXPECT_EQ(dlg.TablePicture(), expected)
        << test::SaveActual(dlg.TablePicture(), "dialog_table.png");
}

// The reveal picture after `frames` frames: black, with the table's top rows rising.
QImage ExpectedReveal(const QImage& table, int frames)
{
    QImage image(kTableWidth, kTableHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    for (int k = 0; k < frames; ++k)
        painter.drawImage(QPoint(0, 215 - 17 * k), table, QRect(0, 0, kTableWidth, 17 * (k + 1)));
    return image;
}

TEST_F(RecordDialog, SlidesUpInTwelveFramesOfSeventeenRowsThenShowsTheTable)
{
    platform::ScopedTestClock clock(5000);
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    EXPECT_EQ(dlg.m_nRevealState, kAnimRunning);
    EXPECT_EQ(Shown(dlg), ExpectedReveal(dlg.TablePicture(), 0));

    clock.advance(149);
    dlg.RevealTick();
    EXPECT_EQ(dlg.RevealFrame(), 0) << "the slide-in waits 150 ms";
    clock.advance(1);
    for (int frame = 1; frame <= 12; ++frame) {
        dlg.RevealTick();
        ASSERT_EQ(dlg.RevealFrame(), frame);
        const QImage shown = Shown(dlg);
        ASSERT_EQ(shown, ExpectedReveal(dlg.TablePicture(), frame))
            << "frame " << frame << ": " << test::SaveActual(shown, "reveal_frame.png");
        clock.advance(19);
        dlg.RevealTick();
        ASSERT_EQ(dlg.RevealFrame(), frame) << "frames are 20 ms apart";
        clock.advance(1);
    }
    EXPECT_EQ(dlg.m_nRevealState, kAnimRunning);
    dlg.RevealTick();
    EXPECT_EQ(dlg.m_nRevealState, kAnimIdle);
    EXPECT_EQ(Shown(dlg), dlg.TablePicture());
}

TEST_F(RecordDialog, LastFrameStandsWithItsTopAtRow28)
{
    platform::ScopedTestClock clock;
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    clock.advance(150);
    for (int frame = 1; frame <= 12; ++frame) {
        dlg.RevealTick();
        clock.advance(20);
    }
    const QImage shown = Shown(dlg);
    const QImage table = dlg.TablePicture();
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < kTableWidth; x += 7)
            ASSERT_EQ(shown.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    EXPECT_EQ(shown.copy(0, 28, kTableWidth, 204), table.copy(0, 0, kTableWidth, 204));
}

TEST_F(RecordDialog, ClosingDuringTheSlideInStopsItAtOnce)
{
    platform::ScopedTestClock clock;
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    clock.advance(150);
    for (int i = 0; i < 3; ++i) {
        dlg.RevealTick();
        clock.advance(20);
    }
    ASSERT_EQ(dlg.RevealFrame(), 3);
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.m_nRevealState, kAnimIdle);
    const QImage atClose = Shown(dlg);
    for (int i = 0; i < 20; ++i) {
        clock.advance(20);
        dlg.RevealTick();
    }
    EXPECT_EQ(dlg.RevealFrame(), 3);
    EXPECT_EQ(Shown(dlg), atClose);
}

TEST_F(RecordDialog, DestroyedDuringTheSlideInLeavesNothingRunning)
{
    platform::ScopedTestClock clock;
    {
        CMgRecordDlg dlg(nullptr, record, info, -1);
        dlg.show();
        clock.advance(150);
        dlg.RevealTick();
    }
    clock.advance(1000);
    QCoreApplication::processEvents(); // a stray timer would fire on a destroyed dialog
    SUCCEED();
}

// The score message that was sealed into the URL, byte by byte.
std::vector<uint8_t> ScoreMessageBytes(const std::string& code, const std::string& time,
                                       uint32_t ms, const InstallToken& token)
{
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(code.size()));
    bytes.insert(bytes.end(), code.begin(), code.end());
    bytes.push_back(static_cast<uint8_t>(time.size()));
    bytes.insert(bytes.end(), time.begin(), time.end());
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(ms >> (8 * i)));
    for (uint32_t half : {token.tickCount, token.calendarTime})
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(half >> (8 * i)));
    return bytes;
}

// Splits "<base>?Z<sealed>" and unseals the message.
void ExpectScoreUrl(const QUrl& url, const std::string& base, const std::vector<uint8_t>& message)
{
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    const size_t mark = text.find("?Z");
    ASSERT_NE(mark, std::string::npos) << text;
    EXPECT_EQ(text.substr(0, mark), base);
    std::vector<uint8_t> unsealed;
    ASSERT_TRUE(Unseal(text.substr(mark + 2), message.size(), &unsealed)) << text;
    EXPECT_EQ(unsealed, message);
}

TEST_F(RecordDialog, SendOpensTheRankingUrlWithTheBestRideSealed)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
    // Row 2 is highlighted, but the best ride (entry 0) is what is sent.
    CMgRecordDlg dlg(nullptr, record, info, 2);
    dlg.show();
    platform::postCommand(&dlg, CMgRecordDlg::kIdSend);
    QCoreApplication::sendPostedEvents(&dlg);
    ASSERT_EQ(browser.urls.size(), 1u);
    ExpectScoreUrl(browser.urls[0], mgLoadString(kStrRankingUrl),
                   ScoreMessageBytes("MX100", " 61.250", 61250, record.token));
}

TEST_F(RecordDialog, SendGoesToTheRankingUrlSetForTheRun)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
    setenv(kRankingUrlVariable, "http://127.0.0.1:8611/cgi-bin/ranking/rdiv.cgi?lang=en#top", 1);
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    dlg.SendScore();
    unsetenv(kRankingUrlVariable);
    ASSERT_EQ(browser.urls.size(), 1u);
    const QUrl& url = browser.urls[0];
    EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(url.port(), 8611);
    EXPECT_EQ(url.fragment(), QStringLiteral("top"));
    const QString query = url.query(QUrl::FullyEncoded);
    ASSERT_TRUE(query.startsWith(QStringLiteral("lang=en&Z"))) << query.toStdString();
    const std::vector<uint8_t> message = ScoreMessageBytes("MX100", " 61.250", 61250, record.token);
    std::vector<uint8_t> unsealed;
    ASSERT_TRUE(Unseal(query.mid(9).toStdString(), message.size(), &unsealed));
    EXPECT_EQ(unsealed, message);
}

TEST_F(RecordDialog, ClickOnTheSendButtonSends)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    auto* send = ControlById<CFlexButton>(&dlg, 1101);
    QTest::mouseMove(send, send->rect().center());
    QTest::mouseClick(send, Qt::LeftButton, {}, send->rect().center());
    QCoreApplication::sendPostedEvents(&dlg);
    EXPECT_EQ(browser.urls.size(), 1u);
}

// "寄出" with the best ride's replay, against a ranking server on loopback: a replay that was
// not taken says so in a tip at the send button, with the reason; a taken one shows nothing.
TEST_F(RecordDialog, ASendWhoseReplayWasNotTakenTellsWhyInATipAtTheButton)
{
    const QString head = QStringLiteral("リプレイを送れませんでした。成績だけを送ります。");
    const struct {
        const char* name;
        std::optional<QByteArray> answer;
        bool listening;
        const char* reason; // nullptr: no tip
    } cases[] = {
        {"taken: a receipt", test::HttpAnswer("200 OK", "0123456789ABCDEF\n"), true, nullptr},
        {"refused by the server",
         test::HttpAnswer("400 Bad Request", "the replay's time is not the score's\n"), true,
         "the replay's time is not the score's"},
        {"a server without the replay path", test::HttpAnswer("404 Not Found", "no such page"),
         true, "no such page"},
        {"offline", test::HttpAnswer("200 OK", ""), false, "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        auto server = std::make_unique<test::FakeRankingServer>(c.answer);
        setenv(kRankingUrlVariable, server->Base().c_str(), 1);
        if (!c.listening)
            server.reset();
        test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
        MgRecordWatch watch;
        watch.bestReplay = {'M', 'R', 'R', 'P', 1, 2, 3};
        CMgRecordDlg dlg(nullptr, record, info, -1, &watch);
        dlg.show();
        testing::internal::CaptureStderr();
        dlg.SendScore();
        const bool opened = QTest::qWaitFor([&] { return !browser.urls.empty(); }, 5000);
        testing::internal::GetCapturedStderr();
        unsetenv(kRankingUrlVariable);
        ASSERT_TRUE(opened) << "the score is sent either way";
        EXPECT_EQ(browser.urls[0].query().contains(QStringLiteral("receipt=")), c.reason == nullptr);
        if (!c.reason) {
            EXPECT_FALSE(QToolTip::isVisible() && QToolTip::text().contains(head))
                << QToolTip::text().toStdString();
            continue;
        }
        ASSERT_TRUE(QToolTip::isVisible());
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.startsWith(head + QLatin1Char('\n'))) << tip.toStdString();
        EXPECT_TRUE(tip.contains(QString::fromUtf8(c.reason), Qt::CaseInsensitive)) << tip.toStdString();
        // At the send button: just below its left end.
        auto* send = ControlById<CFlexButton>(&dlg, CMgRecordDlg::kIdSend);
        const QPoint below = send->mapToGlobal(QPoint(0, send->height()));
        QWidget* label = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                label = w;
        ASSERT_NE(label, nullptr);
        const QPoint off = label->pos() - below;
        EXPECT_TRUE(off.x() >= 0 && off.x() < 24 && off.y() >= 0 && off.y() < 24)
            << off.x() << ", " << off.y() << " from the button's lower left corner";
    }
}

TEST_F(RecordDialog, DefaultRankingUrlIsAWebUrlOfTheRankingScript)
{
    const std::string url = mgLoadString(kStrRankingUrl);
    EXPECT_TRUE(url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) << url;
    EXPECT_EQ(url.substr(url.find("/cgi-bin/")), "/cgi-bin/ranking/rdiv.cgi");
}

struct PathCase {
    const char* label;
    std::optional<QString> typed; // nullopt: the path dialog is cancelled with ESC
    bool usesTyped;
};

class RecordDialogPath : public RecordDialog, public ::testing::WithParamInterface<PathCase> {
protected:
    void TearDown() override { mgSetCtrlSProbe({}); }
};

TEST_P(RecordDialogPath, CtrlSAsksForTheUrlAndSendsOnlyToAWebUrl)
{
    const PathCase& c = GetParam();
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https"),
                               QStringLiteral("file"), QStringLiteral("ftp"),
                               QStringLiteral("javascript")});
    mgSetCtrlSProbe([] { return true; });
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    test::OnModal onPath([&](QWidget* path) {
        auto* edit = ControlById<QLineEdit>(path, 1023);
        if (!c.typed) {
            edit->setText(QStringLiteral("https://ignored.example/x.cgi"));
            QTest::keyClick(edit, Qt::Key_Escape);
            return;
        }
        edit->setText(*c.typed);
        QTest::mouseClick(ControlById<QPushButton>(path, 1), Qt::LeftButton);
    }, &dlg);
    dlg.SendScore();
    EXPECT_TRUE(onPath.fired()) << c.label;
    ASSERT_EQ(browser.urls.size(), 1u) << c.label;
    const std::string base = c.usesTyped ? c.typed->toStdString() : mgLoadString(kStrRankingUrl);
    ExpectScoreUrl(browser.urls[0], base,
                   ScoreMessageBytes("MX100", " 61.250", 61250, record.token));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, RecordDialogPath,
    ::testing::Values(
        PathCase{"https_url", QStringLiteral("https://scores.example.org/cgi-bin/ranking/rdiv.cgi"), true},
        PathCase{"http_url", QStringLiteral("http://127.0.0.1:8080/rank.cgi"), true},
        PathCase{"escape", std::nullopt, false},
        PathCase{"empty", QStringLiteral(""), false},
        PathCase{"local_file", QStringLiteral("file:///etc/passwd"), false},
        PathCase{"program_path", QStringLiteral("/usr/bin/xcalc"), false},
        PathCase{"script", QStringLiteral("javascript:alert(1)"), false},
        PathCase{"ftp", QStringLiteral("ftp://files.example.org/rank"), false},
        PathCase{"no_host", QStringLiteral("http:///cgi-bin/x.cgi"), false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RecordDialog, WithoutCtrlSNoPathDialogIsAsked)
{
    test::UrlRecorder browser({QStringLiteral("http"), QStringLiteral("https")});
    mgSetCtrlSProbe([] { return false; });
    CMgRecordDlg dlg(nullptr, record, info, -1);
    dlg.show();
    test::OnModal onPath([](QWidget* other) { other->close(); }, &dlg);
    dlg.SendScore();
    QCoreApplication::processEvents();
    mgSetCtrlSProbe({});
    EXPECT_FALSE(onPath.fired());
    EXPECT_EQ(browser.urls.size(), 1u);
}

TEST(SendKeys, STrackedByTheApplicationFilterStillNeedsCtrl)
{
    mgWatchSendKeys();
    QWidget target;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    QApplication::sendEvent(&target, &press);
    EXPECT_FALSE(mgIsCtrlSHeld()); // no Ctrl
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier, QStringLiteral("s"));
    QApplication::sendEvent(&target, &release);
    EXPECT_FALSE(mgIsCtrlSHeld());
}

} // namespace
