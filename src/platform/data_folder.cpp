#include "platform/data_folder.h"

namespace platform {
namespace {
DataFolder* g_replayFolder = nullptr;
}

DataFolder* replayFolder() { return g_replayFolder; }

void setReplayFolder(DataFolder* folder) { g_replayFolder = folder; }

bool MemoryDataFolder::read(const std::string& name, std::vector<uint8_t>* bytes)
{
    const auto it = files.find(name);
    if (it == files.end())
        return false;
    *bytes = it->second;
    return true;
}

bool MemoryDataFolder::write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    if (failWrites) {
        m_lastFailure = path(name) + ": no space left on device";
        return false;
    }
    files[name] = bytes;
    return true;
}

bool MemoryDataFolder::remove(const std::string& name)
{
    files.erase(name);
    return true;
}

bool MemoryDataFolder::rename(const std::string& from, const std::string& to)
{
    const auto it = files.find(from);
    if (it == files.end())
        return false;
    std::vector<uint8_t> bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    return true;
}

} // namespace platform
