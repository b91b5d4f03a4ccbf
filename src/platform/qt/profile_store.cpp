// The system profile store: the profile where QSettings(organisation, application) keeps it,
// the token file "wconf.ini" in the generic config directory.
//
// Where the profile is an ini file (Linux and the other Unix systems: the ".conf" file that
// QSettings names), we read and write that file ourselves (ini_file_store.h), with the same
// ini text QSettings reads. QSettings writes through QSaveFile, but a write error in its final
// flush is not seen: with a file-size limit (as with a full disk) it renames a truncated file
// over the good one and reports NoError, and it cannot say why a write failed. Where the
// profile is the registry or a preferences store, QSettings writes the value itself and its
// status after sync() tells whether it arrived.
#include "platform/ini_file_store.h"
#include "platform/profile_store.h"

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

QString toQt(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

std::string tokenFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        return {};
    return (dir + QLatin1Char('/') + QString::fromLatin1(kTokenFileName)).toStdString();
}

// The file QSettings keeps this profile in (the user's config directory, organisation,
// application ".conf"), so that the profile lies where the platform's settings lie.
std::string profilePath(const QString& organisation, const QString& application)
{
    return QSettings(organisation, application).fileName().toStdString();
}

QString settingsName(const QString& application)
{
    return application + QString::fromLatin1(kSettingsSuffix);
}

// The profile in the platform's settings store (registry, preferences); the token file as ini.
class SettingsProfileStore final : public IniFileProfileStore {
public:
    SettingsProfileStore(const QString& organisation, const QString& application)
        : IniFileProfileStore({}, tokenFilePath()), m_organisation(organisation),
          m_application(application)
    {
    }

    bool readProfile(const std::string& section, const std::string& entry,
                     std::string* value) override
    {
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
        QSettings settings(m_organisation, m_application);
        settings.setAtomicSyncRequired(true);
        settings.setValue(settingsKey(section, entry), toQt(value));
        settings.sync();
        if (settings.status() == QSettings::NoError)
            return true;
        m_lastFailure = settings.fileName().toStdString() + ": the settings store refused the value";
        return false;
    }

    bool readSettings(const std::string& section, const std::string& key,
                      std::string* value) override
    {
        QSettings settings(m_organisation, settingsName(m_application));
        const QVariant stored = settings.value(settingsKey(section, key));
        if (stored.typeId() != QMetaType::QString)
            return false;
        *value = stored.toString().toStdString();
        return true;
    }

    bool writeSettings(const std::string& section, const std::string& key,
                       const std::string& value) override
    {
        QSettings settings(m_organisation, settingsName(m_application));
        settings.setValue(settingsKey(section, key), toQt(value));
        settings.sync();
        return settings.status() == QSettings::NoError;
    }

private:
    static QString settingsKey(const std::string& section, const std::string& entry)
    {
        return toQt(section) + QLatin1Char('/') + toQt(entry);
    }

    QString m_organisation;
    QString m_application;
};

} // namespace

std::unique_ptr<ProfileStore> makeSystemProfileStore(const std::string& organisation,
                                                     const std::string& application)
{
    if constexpr (kProfileIsIniFile)
        return std::make_unique<IniFileProfileStore>(
            profilePath(toQt(organisation), toQt(application)), tokenFilePath(),
            profilePath(toQt(organisation), settingsName(toQt(application))));
    return std::make_unique<SettingsProfileStore>(toQt(organisation), toQt(application));
}

void installSystemProfileStore(const std::string& organisation, const std::string& application)
{
    // Lives until the process ends: the record is saved while the frame is destroyed.
    static std::unique_ptr<ProfileStore> store;
    store = makeSystemProfileStore(organisation, application);
    setProfileStore(store.get());
}

} // namespace platform
