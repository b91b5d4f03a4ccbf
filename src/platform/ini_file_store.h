// ini_file_store.h -- the profile and the token file as ini text files: the only code that
// reads, writes, keeps aside or sweeps them. Plain C++ over the system's file calls.
//
// Reading takes any readable text file up to kMaxIniFileBytes. A file that is there but
// cannot be used (unreadable, a folder in its place, larger than that, not text) counts as
// damaged: it reads as absent, and the next write first keeps it aside under a new name
// ("<name>.damaged-<date>-<time>") and then writes a fresh file, so that nothing is ever
// overwritten blind and nothing stops the saving. Every write goes to a temporary file
// "<name>.XXXXXX" beside the file, checked, synced and renamed over it: afterwards the file
// holds the old text or the new one, never a broken one.
#pragma once

#include "platform/profile_store.h"

#include <cstddef>
#include <string>

namespace platform {

inline constexpr size_t kMaxIniFileBytes = 1024 * 1024; // far beyond what the game writes

enum class IniFileState {
    Missing, // no file (or a dangling link): a write makes it
    Text,    // read whole
    Damaged, // there, but not a readable text file of a sensible size
};

// Reads the file. Text fills *text; Damaged says why in *why ("<path>: <reason>").
IniFileState readIniFile(const std::string& path, std::string* text, std::string* why);

// Sets key in section to value, keeping the rest of a readable file; a damaged one is kept
// aside first; a link to a file writes that file. False, with *failure "<path>: <reason>",
// when the file is unchanged.
bool writeIniFileValue(const std::string& path, const std::string& section,
                       const std::string& key, const std::string& value, std::string* failure);

// Deletes the temporary files of writes to path that never finished ("<name>.XXXXXX");
// returns how many. Only while no other copy of the program can be writing.
int removeStaleTemporaries(const std::string& path);

// A ProfileStore over three ini files (the profile at profilePath, the token file at
// tokenPath, the settings at settingsPath); an empty path reads as absent and fails every
// write.
class IniFileProfileStore : public ProfileStore {
public:
    IniFileProfileStore(std::string profilePath, std::string tokenPath,
                        std::string settingsPath = {});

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
    void removeStaleTemporaries() override;

private:
    bool read(const std::string& path, const std::string& section, const std::string& key,
              std::string* value);
    bool write(const std::string& path, const std::string& section, const std::string& key,
               const std::string& value);

    std::string m_profilePath;
    std::string m_tokenPath;
    std::string m_settingsPath;
};

} // namespace platform
