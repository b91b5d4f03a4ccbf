#include "platform/ini_file_store.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string reason(const std::string& path, int error) { return path + ": " + std::strerror(error); }

// Text as we and the settings reader take it: UTF-8 without NUL or other control bytes than
// tab and line ends. Binary garbage fails here.
bool isText(const std::string& bytes)
{
    size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                return false;
            ++i;
            continue;
        }
        size_t extra = 0; // continuation bytes of a UTF-8 sequence
        if (c >= 0xC2 && c <= 0xDF)
            extra = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            extra = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (bytes.size() - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

bool writeAll(int fd, const std::string& text)
{
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

// Writes text to a new temporary file beside path and renames it over path.
bool replaceFile(const std::string& path, const std::string& text, mode_t mode, std::string* failure)
{
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        *failure = reason(path, errno);
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, text) && ::fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && ::rename(name.data(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(name.data());
        *failure = reason(path, error);
        return false;
    }
    // The rename itself reaches the disk with the folder's entry.
    const std::string dir = fs::path(path).parent_path().string();
    if (const int dirFd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Renames a damaged file (or folder) out of the way under a name not yet taken.
bool keepAside(const std::string& path, std::string* failure)
{
    char stamp[32] = "unknown";
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    if (::localtime_r(&now, &local))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    for (int n = 0; n < 100; ++n) {
        std::string aside = path + ".damaged-" + stamp;
        if (n > 0)
            aside += "-" + std::to_string(n);
        struct stat st = {};
        if (::lstat(aside.c_str(), &st) == 0)
            continue;
        if (::rename(path.c_str(), aside.c_str()) == 0)
            return true;
        *failure = reason(path, errno);
        return false;
    }
    *failure = path + ": no free name to keep the damaged file aside";
    return false;
}

bool isTemporaryOf(const std::string& name, const std::string& file)
{
    if (name.size() != file.size() + 7 || name.compare(0, file.size(), file) != 0 ||
        name[file.size()] != '.')
        return false;
    for (size_t i = file.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

IniFileState readIniFile(const std::string& path, std::string* text, std::string* why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return IniFileState::Missing;
        *why = reason(path, errno);
        return IniFileState::Damaged;
    }
    struct stat st = {};
    IniFileState state = IniFileState::Damaged;
    if (::fstat(fd, &st) != 0) {
        *why = reason(path, errno);
    } else if (!S_ISREG(st.st_mode)) {
        *why = path + ": not a file";
    } else if (size_t(st.st_size) > kMaxIniFileBytes) {
        *why = path + ": larger than " + std::to_string(kMaxIniFileBytes) + " bytes";
    } else {
        // Read to the end: the size seen above may change while we read.
        std::string bytes;
        char buffer[64 * 1024];
        int error = 0;
        while (bytes.size() <= kMaxIniFileBytes) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                error = errno;
            if (n <= 0)
                break;
            bytes.append(buffer, size_t(n));
        }
        if (error != 0)
            *why = reason(path, error);
        else if (bytes.size() > kMaxIniFileBytes)
            *why = path + ": larger than " + std::to_string(kMaxIniFileBytes) + " bytes";
        else if (!isText(bytes))
            *why = path + ": not a text file";
        else {
            *text = std::move(bytes);
            state = IniFileState::Text;
        }
    }
    ::close(fd);
    return state;
}

bool writeIniFileValue(const std::string& linkOrFile, const std::string& section,
                       const std::string& key, const std::string& value, std::string* failure)
{
    if (linkOrFile.empty()) {
        *failure = "no folder for the file";
        return false;
    }
    // A link to the file (kept with someone's other settings) stays a link: the file it leads
    // to is the one replaced. A link that leads nowhere usable is replaced itself.
    std::error_code linkError;
    std::string path = linkOrFile;
    if (fs::is_symlink(linkOrFile, linkError)) {
        const fs::path target = fs::canonical(linkOrFile, linkError);
        if (!linkError && fs::is_regular_file(target, linkError))
            path = target.string();
    }
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    if (ec) {
        *failure = fs::path(path).parent_path().string() + ": " + ec.message();
        return false;
    }
    std::string text;
    std::string why;
    mode_t mode = 0600;
    switch (readIniFile(path, &text, &why)) {
    case IniFileState::Missing:
        break;
    case IniFileState::Text: {
        struct stat st = {};
        if (::stat(path.c_str(), &st) == 0)
            mode = st.st_mode & 0777;
        break;
    }
    case IniFileState::Damaged:
        if (!keepAside(path, failure))
            return false;
        text.clear();
        break;
    }
    std::string updated;
    if (!setIniValue(text, section, key, value, &updated)) {
        *failure = path + ": a name or value that the file cannot hold";
        return false;
    }
    return replaceFile(path, updated, mode, failure);
}

int removeStaleTemporaries(const std::string& path)
{
    const fs::path file(path);
    const std::string dir = file.parent_path().string();
    const std::string name = file.filename().string();
    DIR* folder = dir.empty() ? nullptr : ::opendir(dir.c_str());
    if (!folder)
        return 0;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        if (isTemporaryOf(entry->d_name, name))
            stale.push_back(dir + "/" + entry->d_name);
    }
    ::closedir(folder);
    int removed = 0;
    for (const std::string& temporary : stale) {
        struct stat st = {};
        if (::lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::unlink(temporary.c_str()) == 0)
            ++removed;
    }
    return removed;
}

IniFileProfileStore::IniFileProfileStore(std::string profilePath, std::string tokenPath,
                                         std::string settingsPath)
    : m_profilePath(std::move(profilePath)), m_tokenPath(std::move(tokenPath)),
      m_settingsPath(std::move(settingsPath))
{
}

bool IniFileProfileStore::read(const std::string& path, const std::string& section,
                               const std::string& key, std::string* value)
{
    std::string text;
    std::string why;
    return !path.empty() && readIniFile(path, &text, &why) == IniFileState::Text &&
           findIniValue(text, section, key, value);
}

bool IniFileProfileStore::write(const std::string& path, const std::string& section,
                                const std::string& key, const std::string& value)
{
    return writeIniFileValue(path, section, key, value, &m_lastFailure);
}

bool IniFileProfileStore::readProfile(const std::string& section, const std::string& entry,
                                      std::string* value)
{
    return read(m_profilePath, section, entry, value);
}

bool IniFileProfileStore::writeProfile(const std::string& section, const std::string& entry,
                                       const std::string& value)
{
    return write(m_profilePath, section, entry, value);
}

bool IniFileProfileStore::readTokenFile(const std::string& section, const std::string& key,
                                        std::string* value)
{
    return read(m_tokenPath, section, key, value);
}

bool IniFileProfileStore::writeTokenFile(const std::string& section, const std::string& key,
                                         const std::string& value)
{
    return write(m_tokenPath, section, key, value);
}

bool IniFileProfileStore::readSettings(const std::string& section, const std::string& key,
                                       std::string* value)
{
    return read(m_settingsPath, section, key, value);
}

bool IniFileProfileStore::writeSettings(const std::string& section, const std::string& key,
                                        const std::string& value)
{
    return write(m_settingsPath, section, key, value);
}

void IniFileProfileStore::removeStaleTemporaries()
{
    for (const std::string* path : {&m_profilePath, &m_tokenPath, &m_settingsPath}) {
        if (!path->empty())
            platform::removeStaleTemporaries(*path);
    }
}

} // namespace platform
