#include "platform/private_folder.h"

#include "platform/temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr const char* kLockName = "/.lock";

std::string reason(const std::string& folder, int error)
{
    return folder + ": " + std::strerror(error);
}

// A folder of our own that no one else may enter: made when missing, else checked.
bool ensurePrivateDirectory(const std::string& dir, std::string* error)
{
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = reason(dir, errno);
        return false;
    }
    struct stat st = {};
    if (::lstat(dir.c_str(), &st) != 0) {
        *error = reason(dir, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        *error = dir + ": not a private folder of this user's (a link, another user's, or open "
                       "to others)";
        return false;
    }
    return true;
}

// Opens and locks a subfolder's lock file without waiting; -1 when someone holds it or it
// cannot be opened (errno tells which).
int lockCopy(const std::string& folder, bool create)
{
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::open((folder + kLockName).c_str(), flags, 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

} // namespace

std::string privateFolderPath()
{
    std::string root;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        struct stat st = {};
        // The runtime folder counts only when it is the user's own, as the desktop makes it.
        if (::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid())
            root = runtime;
    }
    if (root.empty())
        root = systemTempDirectory();
    if (root.empty())
        return {};
    if (root.back() == '/')
        root.pop_back();
    return root + "/mgr-" + std::to_string(::geteuid());
}

CopyFolder::~CopyFolder() { remove(); }

bool CopyFolder::create(const std::string& base, std::string* error)
{
    remove();
    if (base.empty()) {
        *error = "no runtime or temporary folder to extract into";
        return false;
    }
    if (!ensurePrivateDirectory(base, error))
        return false;
    std::string pattern = base + "/copy-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
        *error = reason(base, errno);
        return false;
    }
    const std::string folder(name.data());
    const int fd = lockCopy(folder, true);
    if (fd < 0) {
        *error = reason(folder, errno);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        return false;
    }
    m_path = folder;
    m_lockFd = fd;
    return true;
}

void CopyFolder::remove()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    // The lock goes last, so that no sweep ever sees the folder unlocked while it is ours.
    ::close(m_lockFd);
    m_lockFd = -1;
    // The private folder itself goes too when no other copy's folder is in it.
    ::rmdir(std::filesystem::path(m_path).parent_path().c_str());
    m_path.clear();
}

int sweepLeftoverCopies(const std::string& base)
{
    DIR* dir = base.empty() ? nullptr : ::opendir(base.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> gone;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string folder = base + "/" + name;
        struct stat st = {};
        if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const int fd = lockCopy(folder, false);
        if (fd >= 0) {
            gone.push_back(folder); // no one holds it: its copy has ended
            ::close(fd);
        } else if (errno == ENOENT) {
            gone.push_back(folder); // a copy that ended before it could lock its folder
        }
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& folder : gone) {
        std::error_code ec;
        if (std::filesystem::remove_all(folder, ec) > 0 && !ec)
            ++removed;
    }
    return removed;
}

} // namespace platform
