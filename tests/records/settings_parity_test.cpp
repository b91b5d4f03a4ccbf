// Our profile reader and the platform's settings reader (QSettings) agree: on every file of
// the table both read the same value, and after our write into that file the settings reader
// reads what we wrote, with the file's other settings still there.
#include "platform/ini_file_store.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <fstream>

namespace {

const std::string kValue(732, 'A');

TEST(SettingsParity, OurReaderReadsWhatTheSettingsReaderReads)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"plain", "[mgInfo]\nMX100=" + kValue + "\n"},
        {"byte-order mark", "\xEF\xBB\xBF[mgInfo]\nMX100=" + kValue + "\n"},
        {"quoted", "[mgInfo]\nMX100=\"" + kValue + "\"\n"},
        {"blanks around", "[mgInfo]\n  MX100  =  " + kValue + "  \n"},
        {"CRLF and a comment", "; written by hand\r\n[mgInfo]\r\nMX100=" + kValue + "\r\n"},
        {"among other groups", "[General]\na=1\n[mgInfo]\nother=x\nMX100=" + kValue + "\n[z]\nb=2\n"},
        {"empty value", "[mgInfo]\nMX100=\n"},
        {"no such entry", "[mgInfo]\nMX101=" + kValue + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const std::string path = (dir.path() + "/game.conf").toStdString();
        std::ofstream(path, std::ios::binary) << c.text;
        platform::IniFileProfileStore store(path, "");

        const QSettings before(QString::fromStdString(path), QSettings::IniFormat);
        const QVariant theirs = before.value("mgInfo/MX100");
        std::string ours;
        const bool found = store.readProfile("mgInfo", "MX100", &ours);
        EXPECT_EQ(found, theirs.isValid());
        if (found) {
            EXPECT_EQ(ours, theirs.toString().toStdString());
        }

        const std::string written(732, 'B');
        ASSERT_TRUE(store.writeProfile("mgInfo", "MX100", written));
        // Read under another name: the settings reader keeps what it read of a path while
        // its size and time stay the same, as they may within a millisecond.
        const QString copy = dir.path() + "/written.conf";
        ASSERT_TRUE(QFile::copy(QString::fromStdString(path), copy));
        const QSettings after(copy, QSettings::IniFormat);
        EXPECT_EQ(after.value("mgInfo/MX100").toString().toStdString(), written);
        for (const QString& key : before.allKeys()) {
            if (key != "mgInfo/MX100") {
                EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
            }
        }
    }
}

} // namespace
