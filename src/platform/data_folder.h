// data_folder.h -- the game's data folder: small files kept between runs beside the record
// (the top ten's replays), each read whole and written whole. A write replaces the file
// atomically: afterwards it holds the old bytes or the new ones, never a part. The system
// folder (qt/data_folder.cpp) is "<data dir>/<organisation>/<application>/<sub>", the data
// dir being $XDG_DATA_HOME (~/.local/share) on Linux; tests install a MemoryDataFolder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class DataFolder {
public:
    virtual ~DataFolder() = default;
    // False when the file is absent or cannot be read.
    virtual bool read(const std::string& name, std::vector<uint8_t>* bytes) = 0;
    // Creates the folder when needed; false (with lastFailure) when the file was not stored.
    virtual bool write(const std::string& name, const std::vector<uint8_t>& bytes) = 0;
    // True also when there was no such file.
    virtual bool remove(const std::string& name) = 0;
    // Replaces `to` with `from`; false when `from` is absent or the move failed.
    virtual bool rename(const std::string& from, const std::string& to) = 0;
    // Where the file lies, for messages.
    virtual std::string path(const std::string& name) const = 0;

    const std::string& lastFailure() const { return m_lastFailure; }

protected:
    std::string m_lastFailure;
};

// The installed folder of the top ten's replays, or nullptr: then nothing is kept.
DataFolder* replayFolder();
void setReplayFolder(DataFolder* folder); // nullptr uninstalls

// The system folder "replays" of the application's data folder, installed for the rest of
// the process. Defined in qt/data_folder.cpp.
void installSystemReplayFolder(const std::string& organisation, const std::string& application);

// Files in memory.
class MemoryDataFolder : public DataFolder {
public:
    bool read(const std::string& name, std::vector<uint8_t>* bytes) override;
    bool write(const std::string& name, const std::vector<uint8_t>& bytes) override;
    bool remove(const std::string& name) override;
    bool rename(const std::string& from, const std::string& to) override;
    std::string path(const std::string& name) const override { return "memory:" + name; }

    std::map<std::string, std::vector<uint8_t>> files;
    bool failWrites = false; // every write fails and changes nothing (a full disk)
};

// A MemoryDataFolder installed as the replay folder for the lifetime of the scope.
class ScopedReplayFolder : public MemoryDataFolder {
public:
    ScopedReplayFolder() { setReplayFolder(this); }
    ~ScopedReplayFolder() override { setReplayFolder(nullptr); }
    ScopedReplayFolder(const ScopedReplayFolder&) = delete;
    ScopedReplayFolder& operator=(const ScopedReplayFolder&) = delete;
};

} // namespace platform
