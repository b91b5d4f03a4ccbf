// The record written by one process is read by the next: the real profile file (where QSettings
// keeps it) and the real token file, in a temporary home.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <map>
#include <string>

namespace {

class RecordPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }

    QString ConfigDir() const { return home.path() + "/config"; }
    QString ProfilePath() const { return ConfigDir() + "/TAPPERHOUSE/ミロンのロデオ.conf"; }
    QString TokenPath() const { return ConfigDir() + "/wconf.ini"; }

    // Runs the helper; the printed "field=value" lines, and its exit code.
    std::map<std::string, std::string> Run(const QStringList& arguments, int* exitCode = nullptr,
                                           const std::map<QString, QString>& extraEnv = {})
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : extraEnv)
            env.insert(name, value);
        env.insert("HOME", home.path());
        env.insert("XDG_CONFIG_HOME", ConfigDir());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(env);
        process.start(QString::fromUtf8(MG_RECORD_STORE_HELPER), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        if (exitCode)
            *exitCode = process.exitCode();
        else
            EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        std::map<std::string, std::string> fields;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0)
                fields[line.left(equals).toStdString()] = line.mid(equals + 1).toStdString();
        }
        return fields;
    }

    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir home;
};

TEST_F(RecordPersistenceTest, TheNextProcessReadsWhatTheLastOneSaved)
{
    auto first = Run({"ride", "12345", "Kenta"});
    EXPECT_EQ(first["saved"], "1");
    EXPECT_EQ(first["rank0"], " 12.345|Kenta|12345");

    // The profile holds the sealed record, the token file the token, as plain ini text.
    const QByteArray profile = ReadFile(ProfilePath());
    EXPECT_TRUE(QRegularExpression("^\\[mgInfo\\]\nMX100=[0-9A-F]{732}\n")
                    .match(QString::fromUtf8(profile)).hasMatch())
        << profile.toStdString();
    EXPECT_EQ(ReadFile(TokenPath()).toStdString(),
              "[vertical settings]\nMX100=" + first["token"].substr(6, 2) +
                  first["token"].substr(4, 2) + first["token"].substr(2, 2) +
                  first["token"].substr(0, 2) + first["token"].substr(14, 2) +
                  first["token"].substr(12, 2) + first["token"].substr(10, 2) +
                  first["token"].substr(8, 2) + "\n");

    auto second = Run({"show"});
    EXPECT_EQ(second["token"], first["token"]);
    EXPECT_EQ(second["clicks"], "1");
    EXPECT_EQ(second["name"], "Kenta");
    EXPECT_EQ(second["rank0"], " 12.345|Kenta|12345");

    auto third = Run({"ride", "12345", "アナ"});
    EXPECT_EQ(third["saved"], "1");
    auto fourth = Run({"show"});
    EXPECT_EQ(fourth["token"], first["token"]);
    EXPECT_EQ(fourth["clicks"], "2");
    EXPECT_EQ(fourth["name"], "アナ");
    EXPECT_EQ(fourth["rank0"], " 12.345|アナ|12345"); // the later ride goes above
    EXPECT_EQ(fourth["rank1"], " 12.345|Kenta|12345");
}

TEST_F(RecordPersistenceTest, ADeletedProfileKeepsTheTokenFromTheTokenFile)
{
    auto first = Run({"ride", "5000", "Kenta"});
    ASSERT_EQ(first["saved"], "1");
    ASSERT_TRUE(QFile::remove(ProfilePath()));

    auto next = Run({"show"});
    EXPECT_EQ(next["token"], first["token"]);
    EXPECT_EQ(next["clicks"], "0");
    EXPECT_EQ(next["name"], "あなた");
    EXPECT_EQ(next.count("rank0"), 0u);
}

TEST_F(RecordPersistenceTest, TheDefaultPositionCentresOnTheScreensWorkArea)
{
    auto shown = Run({"show"});
    int width = 0;
    int height = 0;
    ASSERT_EQ(std::sscanf(shown["workarea"].c_str(), "%dx%d", &width, &height), 2);
    ASSERT_GT(width, 0);
    EXPECT_EQ(shown["window"], std::to_string((width - 406) / 2) + "," + std::to_string((height - 361) / 2));
}

TEST_F(RecordPersistenceTest, ADamagedProfileFileGivesDefaultsAndIsReplacedByTheNextSave)
{
    ASSERT_TRUE(QDir().mkpath(ConfigDir() + "/TAPPERHOUSE"));
    QFile damaged(ProfilePath());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("[mgInfo]\nMX100=0123\nno equals sign here\n\"unbalanced\n[\n");
    damaged.close();

    auto first = Run({"ride", "7000", "Kenta"});
    EXPECT_EQ(first["clicks"], "1"); // the damaged value gave defaults
    EXPECT_EQ(first["saved"], "1");
    auto next = Run({"show"});
    EXPECT_EQ(next["clicks"], "1");
    EXPECT_EQ(next["rank0"], "  7.000|Kenta|7000");
}

TEST_F(RecordPersistenceTest, AFailedWriteIsReportedAndTheOldRecordStays)
{
    auto first = Run({"ride", "5000", "Kenta"});
    ASSERT_EQ(first["saved"], "1");
    const QByteArray before = ReadFile(ProfilePath());

    // Writes past 100 bytes fail, as on a full disk: the sealed record does not fit.
    int exitCode = 0;
    auto failed = Run({"ride", "6000", "Ana"}, &exitCode, {{"MG_TEST_FILE_SIZE_LIMIT", "100"}});
    EXPECT_EQ(exitCode, 3);
    EXPECT_EQ(failed["saved"], "0");

    EXPECT_EQ(ReadFile(ProfilePath()), before);
    EXPECT_EQ(QDir(ConfigDir() + "/TAPPERHOUSE").entryList(QDir::Files),
              QStringList{"ミロンのロデオ.conf"}); // no temporary file left behind
    auto next = Run({"show"});
    EXPECT_EQ(next["rank0"], "  5.000|Kenta|5000");
    EXPECT_EQ(next.count("rank1"), 0u);
}

} // namespace
