// Feeds outside bytes to the game's files on disk: the first byte picks the profile (even,
// as '0') or the token file (odd, as '1'), the rest is that file's content. Loading never
// fails and gives sane texts; the save that follows always succeeds, whatever lay there, and
// the next load reads back exactly what was saved, token included.
#include "../records/record_checks.h"
#include "platform/ini_file_store.h"
#include "platform/work_area.h"
#include "records/storage/record_storage.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The run's scratch folder, removed when the run ends.
class ScratchFolder {
public:
    ScratchFolder() : m_path(fs::temp_directory_path() / ("mgfuzz-storage-" + std::to_string(getpid())))
    {
        fs::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path& Folder()
{
    static const ScratchFolder folder;
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::error_code ec;
    fs::remove_all(Folder(), ec);
    fs::create_directories(Folder() / "TAPPERHOUSE");
    const fs::path profile = Folder() / "TAPPERHOUSE" / "game.conf";
    const fs::path token = Folder() / "wconf.ini";
    std::ofstream((data[0] & 1) ? token : profile, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));

    platform::IniFileProfileStore store(profile.string(), token.string());
    platform::setProfileStore(&store);
    platform::ScopedWorkArea area(platform::Rect{0, 0, 1024, 768});
    MgInfoRecord record;
    LoadRecord(&record, "MX100");
    CheckTextsEnded(record);
    AssignName(&record, PlaceResult(&record, " 12.345", 12345), "fuzz");
    std::string failure;
    Check(SaveRecord(record, "MX100", &failure));
    MgInfoRecord again;
    LoadRecord(&again, "MX100");
    Check(RecordToBytes(again) == RecordToBytes(record));
    // The token file holds the same token, read back on its own.
    MgInfoRecord tokenOnly{};
    Check(RestoreToken("MX100", &tokenOnly));
    Check(tokenOnly.token.tickCount == record.token.tickCount &&
          tokenOnly.token.calendarTime == record.token.calendarTime);
    platform::setProfileStore(nullptr);
    return 0;
}
