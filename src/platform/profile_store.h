// profile_store.h -- the only code that reaches the program's persistent storage: the profile
// value (the sealed record) and the token file (the installation token, kept apart so that a
// lost profile keeps it), and the player's settings (scale, sound), kept in a file of their
// own beside the profile so that they never touch the sealed record. All hold short texts
// under a section and a key.
//
// The records code talks to the installed ProfileStore and knows nothing of the medium. The
// system store (qt/profile_store.cpp) keeps the profile where QSettings(organisation,
// application) keeps it (on Linux the ini file <config>/<organisation>/<application>.conf) and
// the token file "wconf.ini" as an ini file in the user's generic config directory; the
// program installs it once at start-up, before the record is loaded. Tests install a
// ScopedProfileStore (in memory).
//
// Every write replaces the stored text as a whole: afterwards the medium holds the old text or
// the new one, never a broken one, and a write that did not reach the medium returns false.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The profile text at section/entry. False when it is absent or cannot be read.
    virtual bool readProfile(const std::string& section, const std::string& entry,
                             std::string* value) = 0;
    // Replaces the profile text at section/entry. False when it was not stored.
    virtual bool writeProfile(const std::string& section, const std::string& entry,
                              const std::string& value) = 0;

    // The token file, with the same contract.
    virtual bool readTokenFile(const std::string& section, const std::string& key,
                               std::string* value) = 0;
    virtual bool writeTokenFile(const std::string& section, const std::string& key,
                                const std::string& value) = 0;

    // The settings file, with the same contract; a store without one keeps no settings.
    virtual bool readSettings(const std::string& /*section*/, const std::string& /*key*/,
                              std::string* /*value*/)
    {
        return false;
    }
    virtual bool writeSettings(const std::string& /*section*/, const std::string& /*key*/,
                               const std::string& /*value*/)
    {
        return false;
    }

    // Why the last write that returned false failed: the file and the system's reason.
    const std::string& lastFailure() const { return m_lastFailure; }

    // Deletes what writes that never finished (a killed copy's) left beside the files. Called
    // once at start, by the copy that holds the instance lock.
    virtual void removeStaleTemporaries() {}

protected:
    std::string m_lastFailure;
};

// The installed store, or nullptr: then nothing is read and every write fails.
ProfileStore* profileStore();
void setProfileStore(ProfileStore* store); // nullptr uninstalls

// The token file's name; it lies in the user's generic config directory, not beside the profile.
inline constexpr const char* kTokenFileName = "wconf.ini";
inline constexpr const char* kSettingsSuffix = "-settings";

// The system store (Qt): the profile where QSettings(organisation, application) keeps it, the
// token file kTokenFileName in the generic config directory, the settings beside the profile
// under the application's name followed by kSettingsSuffix. Defined in qt/profile_store.cpp.
std::unique_ptr<ProfileStore> makeSystemProfileStore(const std::string& organisation,
                                                     const std::string& application);
// Makes the system store and installs it for the rest of the process. Call once, on the main
// thread, before the record is loaded.
void installSystemProfileStore(const std::string& organisation, const std::string& application);

// An in-memory store. Keys are (section, key) pairs.
class MemoryProfileStore : public ProfileStore {
public:
    using Key = std::pair<std::string, std::string>;

    bool readProfile(const std::string& section, const std::string& entry,
                     std::string* value) override;
    bool writeProfile(const std::string& section, const std::string& entry,
                      const std::string& value) override;
    bool readTokenFile(const std::string& section, const std::string& key,
                       std::string* value) override;
    bool writeTokenFile(const std::string& section, const std::string& key,
                        const std::string& value) override;
    bool readSettings(const std::string& section, const std::string& key,
                      std::string* value) override;
    bool writeSettings(const std::string& section, const std::string& key,
                       const std::string& value) override;

    std::map<Key, std::string> profile;
    std::map<Key, std::string> tokenFile;
    std::map<Key, std::string> settings;
    int settingsWrites = 0;
    bool failWrites = false; // every write fails and changes nothing (a full disk)
    int profileWrites = 0;   // successful writes
    int tokenFileWrites = 0;
};

// A MemoryProfileStore installed for the lifetime of the scope.
class ScopedProfileStore : public MemoryProfileStore {
public:
    ScopedProfileStore() { setProfileStore(this); }
    ~ScopedProfileStore() override { setProfileStore(nullptr); }
    ScopedProfileStore(const ScopedProfileStore&) = delete;
    ScopedProfileStore& operator=(const ScopedProfileStore&) = delete;
};

// Ini text as profile files keep it: "[section]" lines, then "key=value" lines; names compare
// without regard to ASCII case and without surrounding blanks; lines starting with ';' are
// comments; "\r\n" line ends, a leading UTF-8 byte-order mark and a value in double quotes
// are read too, as the platform's settings reader reads them.

// The value of key in section, trimmed. False when there is none.
bool findIniValue(std::string_view text, std::string_view section, std::string_view key,
                  std::string* value);
// The text with key in section set to value (the first such line replaced, else a line added
// at the end of the section, else the section appended). False, and *out untouched, when a
// name or the value holds a line break, or a name is empty or holds '[', ']' or '='.
bool setIniValue(std::string_view text, std::string_view section, std::string_view key,
                 std::string_view value, std::string* out);

} // namespace platform
