// The system data folder: files under the user's data directory, written through QSaveFile
// (a temporary beside the file, renamed over it once complete).
#include "platform/data_folder.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QString>

#include <cstdio>

namespace platform {
namespace {

QString toQt(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

class SystemDataFolder final : public DataFolder {
public:
    explicit SystemDataFolder(QString dir) : m_dir(std::move(dir)) {}

    bool read(const std::string& name, std::vector<uint8_t>* bytes) override
    {
        QFile file(filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
        bytes->assign(data.begin(), data.end());
        return true;
    }

    bool write(const std::string& name, const std::vector<uint8_t>& bytes) override
    {
        if (!QDir().mkpath(m_dir)) {
            m_lastFailure = m_dir.toStdString() + ": the folder cannot be made";
            return false;
        }
        QSaveFile file(filePath(name));
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) !=
                qint64(bytes.size()) ||
            !file.commit()) {
            m_lastFailure = path(name) + ": " + file.errorString().toStdString();
            return false;
        }
        return true;
    }

    bool remove(const std::string& name) override
    {
        QFile file(filePath(name));
        return !file.exists() || file.remove();
    }

    bool rename(const std::string& from, const std::string& to) override
    {
        // rename(2) replaces the target in one step, where QFile::rename refuses one.
        return std::rename(QFile::encodeName(filePath(from)).constData(),
                           QFile::encodeName(filePath(to)).constData()) == 0;
    }

    std::string path(const std::string& name) const override
    {
        return filePath(name).toStdString();
    }

private:
    QString filePath(const std::string& name) const { return m_dir + QLatin1Char('/') + toQt(name); }

    QString m_dir;
};

} // namespace

void installSystemReplayFolder(const std::string& organisation, const std::string& application)
{
    static std::unique_ptr<DataFolder> folder;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return;
    folder = std::make_unique<SystemDataFolder>(data + QLatin1Char('/') + toQt(organisation) +
                                                QLatin1Char('/') + toQt(application) +
                                                QStringLiteral("/replays"));
    setReplayFolder(folder.get());
}

} // namespace platform
