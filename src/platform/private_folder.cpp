#include "platform/private_folder.h"

#include "platform/temp_file.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr char kLockName[] = ".lock";
constexpr char kCopyPrefix[] = "copy-";
constexpr size_t kUniqueLength = 6; // the characters that make a name unique
constexpr int kNameTries = 100;

// prefix followed by exactly six letters or digits, as the unique names made here and by
// mkostemp are.
bool isUniqueName(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + kUniqueLength || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

bool isCopyFile(std::string_view name)
{
    return name == kLockName || isUniqueName(name, kCopyFilePrefix);
}

std::string uniqueSuffix()
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::random_device device;
    std::uniform_int_distribution<size_t> pick(0, sizeof kChars - 2);
    std::string suffix;
    for (size_t i = 0; i < kUniqueLength; ++i)
        suffix += kChars[pick(device)];
    return suffix;
}

// Makes a new owner-only folder "<prefix>XXXXXX" in parentFd; its name, or empty with errno set.
std::string makeUniqueFolder(int parentFd, const std::string& prefix)
{
    for (int i = 0; i < kNameTries; ++i) {
        std::string name = prefix + uniqueSuffix();
        if (::mkdirat(parentFd, name.c_str(), 0700) == 0)
            return name;
        if (errno != EEXIST)
            return {};
    }
    errno = EEXIST;
    return {};
}

std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// A copy's lock: opened (made with `create`) and taken without waiting; -1 when someone
// holds it or it cannot be opened (errno tells which).
int lockCopy(int folderFd, bool create)
{
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT | O_EXCL : 0);
    const int fd = ::openat(folderFd, kLockName, flags, 0600);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int saved = S_ISREG(st.st_mode) ? errno : EWOULDBLOCK;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Sweeps the copies' subfolders in the folder `name` of parentFd, and with `removeWhenEmpty`
// that folder too when nothing is left in it; how many subfolders went.
int sweepFolder(int parentFd, const std::string& name, bool removeWhenEmpty)
{
    std::string ignored;
    const FolderHandle folder = openOwnFolder(parentFd, name, name, false, &ignored);
    if (!folder.isOpen())
        return 0;
    int removed = 0;
    for (const std::string& copyName : folderNames(folder.fd())) {
        if (!isUniqueName(copyName, kCopyPrefix))
            continue;
        const FolderHandle copy = openOwnFolder(folder.fd(), copyName, copyName, false, &ignored);
        if (!copy.isOpen())
            continue;
        const int lockFd = lockCopy(copy.fd(), false);
        // Nobody holds the lock, or there is none: a copy that ended before it could lock.
        if (lockFd >= 0 || errno == ENOENT) {
            removeOwnFiles(copy.fd(), isCopyFile);
            if (removeEmptyFolder(folder.fd(), copyName))
                ++removed;
        }
        if (lockFd >= 0)
            ::close(lockFd);
    }
    if (removeWhenEmpty)
        removeEmptyFolder(parentFd, name);
    return removed;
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
    if (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root + "/mgr-" + std::to_string(::geteuid());
}

CopyFolder::~CopyFolder() { remove(); }

bool CopyFolder::create(const std::string& base, std::string* error)
{
    remove();
    m_notice.clear();
    if (base.empty()) {
        *error = "no runtime or temporary folder to extract into";
        return false;
    }
    const auto [rootPath, baseName] = splitPath(base);
    FolderHandle root(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen()) {
        *error = rootPath + ": " + std::strerror(errno);
        return false;
    }
    std::string cause;
    FolderHandle folder = openOwnFolder(root.fd(), baseName, base, true, &cause);
    std::string folderName = baseName;
    if (!folder.isOpen()) {
        // Whatever holds the name is left as it is; this run takes a fresh folder beside it.
        folderName = makeUniqueFolder(root.fd(), baseName + "-");
        if (folderName.empty()) {
            *error = cause + "; no fresh folder in " + rootPath + " either: " + std::strerror(errno);
            return false;
        }
        folder = openOwnFolder(root.fd(), folderName, rootPath + "/" + folderName, false, error);
        if (!folder.isOpen())
            return false;
        m_notice = cause + "; it is left as it is and the game's files go to " + rootPath + "/" +
                   folderName + " instead";
    }
    const std::string folderPath = rootPath + "/" + folderName;
    const std::string copyName = makeUniqueFolder(folder.fd(), kCopyPrefix);
    if (copyName.empty()) {
        *error = folderPath + ": " + std::strerror(errno);
        removeEmptyFolder(root.fd(), folderName);
        return false;
    }
    const std::string copyPath = folderPath + "/" + copyName;
    FolderHandle copy = openOwnFolder(folder.fd(), copyName, copyPath, false, error);
    const int lockFd = copy.isOpen() ? lockCopy(copy.fd(), true) : -1;
    if (lockFd < 0) {
        if (copy.isOpen())
            *error = copyPath + ": " + std::strerror(errno);
        removeEmptyFolder(folder.fd(), copyName);
        removeEmptyFolder(root.fd(), folderName);
        return false;
    }
    m_root = std::move(root);
    m_base = std::move(folder);
    m_folder = std::move(copy);
    m_baseName = folderName;
    m_folderName = copyName;
    m_path = copyPath;
    m_lockFd = lockFd;
    return true;
}

void CopyFolder::remove()
{
    if (m_path.empty())
        return;
    removeOwnFiles(m_folder.fd(), isCopyFile);
    removeEmptyFolder(m_base.fd(), m_folderName);
    // The lock goes last, so that no sweep ever sees the folder unlocked while it is ours.
    ::close(m_lockFd);
    m_lockFd = -1;
    // The private folder itself goes too when no other copy's folder is in it.
    removeEmptyFolder(m_root.fd(), m_baseName);
    m_folder = FolderHandle();
    m_base = FolderHandle();
    m_root = FolderHandle();
    m_path.clear();
}

int sweepLeftoverCopies(const std::string& base)
{
    if (base.empty())
        return 0;
    const auto [rootPath, baseName] = splitPath(base);
    const FolderHandle root(::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.isOpen())
        return 0;
    int removed = sweepFolder(root.fd(), baseName, false);
    // Fresh folders that copies since gone took in place of a base they could not use.
    for (const std::string& name : folderNames(root.fd())) {
        if (!isUniqueName(name, baseName + "-"))
            continue;
        removed += sweepFolder(root.fd(), name, true);
    }
    return removed;
}

} // namespace platform
