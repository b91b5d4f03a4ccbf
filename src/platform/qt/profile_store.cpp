// The system profile store: the profile where QSettings(organisation, application) keeps it,
// the token file "wconf.ini" in the generic config directory.
//
// Where the profile is an ini file (Linux and the other Unix systems: the ".conf" file that
// QSettings names), we read and write that file ourselves, with the same ini text QSettings
// reads. QSettings writes through QSaveFile, but a write error in its final flush is not seen:
// with a file-size limit (as with a full disk) it renames a truncated file over the good one
// and reports NoError. Ours writes a temporary file, checks every write and the flush, syncs
// and renames (QSaveFile::commit), so the old file stays unless the new one is whole. Where the
// profile is the registry or a preferences store, QSettings writes the value itself and its
// status after sync() tells whether it arrived.
#include "platform/profile_store.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

namespace platform {
namespace {

#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
constexpr bool kProfileIsIniFile = false;
#else
constexpr bool kProfileIsIniFile = true;
#endif

// Profile and token files are small; anything larger is not ours and is left alone.
constexpr qint64 kMaxIniFileBytes = 64 * 1024;

QString toQt(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Reads a small file whole. False when it is missing (*exists false) or unreadable.
bool readSmallFile(const QString& path, std::string* text, bool* exists)
{
    QFile file(path);
    *exists = file.exists();
    if (!*exists || !file.open(QIODevice::ReadOnly) || file.size() > kMaxIniFileBytes)
        return false;
    const QByteArray bytes = file.read(kMaxIniFileBytes + 1);
    if (bytes.size() > kMaxIniFileBytes || file.error() != QFileDevice::NoError)
        return false;
    text->assign(bytes.constData(), size_t(bytes.size()));
    return true;
}

bool readIniFileValue(const QString& path, const std::string& section, const std::string& key,
                      std::string* value)
{
    std::string text;
    bool exists = false;
    return !path.isEmpty() && readSmallFile(path, &text, &exists) &&
           findIniValue(text, section, key, value);
}

// Sets one value in an ini file, keeping the rest of it; all or nothing.
bool writeIniFileValue(const QString& path, const std::string& section, const std::string& key,
                       const std::string& value)
{
    if (path.isEmpty())
        return false;
    std::string text;
    bool exists = false;
    // An existing file we cannot read is not replaced: its other keys would be lost.
    if (!readSmallFile(path, &text, &exists) && exists)
        return false;
    std::string updated;
    if (!setIniValue(text, section, key, value, &updated))
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 size = qint64(updated.size());
    // Uncommitted, the temporary file is discarded and the old file stays.
    if (file.write(updated.data(), size) != size || !file.flush())
        return false;
    return file.commit();
}

class SystemProfileStore final : public ProfileStore {
public:
    SystemProfileStore(const std::string& organisation, const std::string& application)
        : m_organisation(toQt(organisation)), m_application(toQt(application))
    {
    }

    bool readProfile(const std::string& section, const std::string& entry,
                     std::string* value) override
    {
        if constexpr (kProfileIsIniFile)
            return readIniFileValue(profilePath(), section, entry, value);
        QSettings settings(m_organisation, m_application);
        const QVariant stored = settings.value(settingsKey(section, entry));
        // Only a plain text is ours; a list or a typed value (someone's edit) is not.
        if (stored.typeId() != QMetaType::QString)
            return false;
        *value = stored.toString().toStdString();
        return true;
    }

    bool writeProfile(const std::string& section, const std::string& entry,
                      const std::string& value) override
    {
        if constexpr (kProfileIsIniFile)
            return writeIniFileValue(profilePath(), section, entry, value);
        QSettings settings(m_organisation, m_application);
        settings.setAtomicSyncRequired(true);
        settings.setValue(settingsKey(section, entry), toQt(value));
        settings.sync();
        return settings.status() == QSettings::NoError;
    }

    bool readTokenFile(const std::string& section, const std::string& key,
                       std::string* value) override
    {
        return readIniFileValue(tokenFilePath(), section, key, value);
    }

    bool writeTokenFile(const std::string& section, const std::string& key,
                        const std::string& value) override
    {
        return writeIniFileValue(tokenFilePath(), section, key, value);
    }

private:
    static QString settingsKey(const std::string& section, const std::string& entry)
    {
        return toQt(section) + QLatin1Char('/') + toQt(entry);
    }

    // The file QSettings keeps this profile in (the user's config directory, organisation,
    // application ".conf"), so that the profile lies where the platform's settings lie.
    QString profilePath() const { return QSettings(m_organisation, m_application).fileName(); }

    static QString tokenFilePath()
    {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        if (dir.isEmpty())
            return {};
        return dir + QLatin1Char('/') + QString::fromLatin1(kTokenFileName);
    }

    QString m_organisation;
    QString m_application;
};

} // namespace

std::unique_ptr<ProfileStore> makeSystemProfileStore(const std::string& organisation,
                                                     const std::string& application)
{
    return std::make_unique<SystemProfileStore>(organisation, application);
}

void installSystemProfileStore(const std::string& organisation, const std::string& application)
{
    // Lives until the process ends: the record is saved while the frame is destroyed.
    static std::unique_ptr<ProfileStore> store;
    store = makeSystemProfileStore(organisation, application);
    setProfileStore(store.get());
}

} // namespace platform
