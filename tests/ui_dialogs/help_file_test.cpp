// The help command: the page's path beside the program, the file check, and opening or
// the message when it is missing.
#include "../support/recorders.h"
#include "dialog_test_util.h"
#include "ui/link/open_help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct PathCase {
    const char* program;
    const char* help;
    const char* installed; // in the data folder of the program's installation
};

class HelpPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(HelpPath, ReplacesTheFileNamesExtensionOrAppendsOne)
{
    EXPECT_EQ(mgHelpFilePath(GetParam().program), GetParam().help);
}

TEST_P(HelpPath, FindsTheInstalledPageInTheDataFolderBesideTheProgramsFolder)
{
    EXPECT_EQ(mgInstalledHelpFilePath(GetParam().program), GetParam().installed);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HelpPath,
    ::testing::Values(
        PathCase{"/opt/games/game.exe", "/opt/games/game.html", "/opt/share/miron-rodeo/game.html"},
        PathCase{"/usr/bin/miron-rodeo", "/usr/bin/miron-rodeo.html",
                 "/usr/share/miron-rodeo/miron-rodeo.html"},
        PathCase{"/home/a.b/.local/bin/miron-rodeo", "/home/a.b/.local/bin/miron-rodeo.html",
                 "/home/a.b/.local/share/miron-rodeo/miron-rodeo.html"},
        PathCase{"/x/bin/archive.tar.gz", "/x/bin/archive.tar.html",
                 "/x/share/miron-rodeo/archive.tar.html"},
        PathCase{"miron-rodeo", "miron-rodeo.html", "../share/miron-rodeo/miron-rodeo.html"}));

TEST(FileExists, TellsFilesFromDirectoriesAndMissingPaths)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("page.html"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    bool readOnly = true;
    EXPECT_TRUE(mgFileExists(file.toStdString(), &readOnly));
    EXPECT_FALSE(readOnly);
    EXPECT_FALSE(mgFileExists(dir.path().toStdString()));
    EXPECT_FALSE(mgFileExists(dir.filePath(QStringLiteral("none.html")).toStdString()));
    EXPECT_FALSE(mgFileExists(""));
    if (getuid() != 0) { // root may write any file
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner));
        EXPECT_TRUE(mgFileExists(file.toStdString(), &readOnly));
        EXPECT_TRUE(readOnly);
    }
}

void writePage(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("<html></html>");
}

// One test, in phases: the page's path is the test program's own, shared by every test of
// this program, which may run in parallel processes.
TEST(OpenHelp, OpensThePageBesideTheProgramOrSaysItIsMissing)
{
    const std::string helpPath =
        mgHelpFilePath(QCoreApplication::applicationFilePath().toStdString());
    const QString page = QString::fromStdString(helpPath);
    auto recorder = std::make_unique<test::UrlRecorder>(std::vector<QString>{QStringLiteral("file")});
    const test::UrlRecorder& viewer = *recorder;
    test::MessageBoxRecorder boxes;

    QFile::remove(page);
    EXPECT_FALSE(OpenHelpFile(test::RodeoInfo()));
    EXPECT_TRUE(viewer.urls.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "ヘルプファイルが見つかりません。");
    EXPECT_EQ(boxes.boxes[0].caption, "ミロンのロデオ");
    EXPECT_EQ(boxes.boxes[0].icon, platform::MessageIcon::Hand);

    // A directory of that name is no page.
    ASSERT_TRUE(QDir().mkpath(page));
    EXPECT_FALSE(OpenHelpFile(test::RodeoInfo()));
    QDir().rmdir(page);
    EXPECT_TRUE(viewer.urls.empty());
    EXPECT_EQ(boxes.boxes.size(), 2u);

    // The installed page, in the data folder beside the program's folder.
    const QString installed = QString::fromStdString(
        mgInstalledHelpFilePath(QCoreApplication::applicationFilePath().toStdString()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(installed).path()));
    writePage(installed);
    EXPECT_TRUE(OpenHelpFile(test::RodeoInfo()));
    ASSERT_EQ(viewer.urls.size(), 1u);
    EXPECT_EQ(viewer.urls[0].toLocalFile(), installed);

    // The page beside the program comes first.
    writePage(page);
    EXPECT_TRUE(OpenHelpFile(test::RodeoInfo()));
    ASSERT_EQ(viewer.urls.size(), 2u);
    EXPECT_EQ(viewer.urls[1].toLocalFile().toStdString(), helpPath);
    EXPECT_EQ(boxes.boxes.size(), 2u);

    // No program to show the page (the offscreen platform has none of its own): the player
    // is told as the link control tells it.
    recorder.reset();
    EXPECT_FALSE(OpenHelpFile(test::RodeoInfo()));
    QFile::remove(page);
    QFile::remove(installed);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[2].text, "リンクのオープンに失敗しました");
    EXPECT_EQ(boxes.boxes[2].caption, "エラー");
    EXPECT_EQ(boxes.boxes[2].icon, platform::MessageIcon::Hand);
}

} // namespace
