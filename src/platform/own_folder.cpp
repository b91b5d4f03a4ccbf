/*
 * Opens folders as owning descriptors and does later work relative to them, so that a folder
 * renamed or swapped after its checks cannot redirect that work. openOwnFolder makes or opens the
 * folder, then judges owner and mode on the open descriptor. The listing and deleting functions
 * take such a descriptor and never look at the path again. The owner check also consults one
 * shared test override.
 */
#include "platform/own_folder.h"

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

struct FolderId {
    dev_t device = 0;
    ino_t inode = 0;
};
// Inode 0 means that no folder is marked. Device and inode are compared together because inode
// numbers are unique only within one file system.
FolderId g_foreignForTesting;

bool isOwn(const struct stat& st)
{
    const bool foreign = g_foreignForTesting.inode != 0 && st.st_dev == g_foreignForTesting.device &&
                         st.st_ino == g_foreignForTesting.inode;
    return st.st_uid == ::geteuid() && !foreign;
}

} // namespace

void setForeignFolderForTesting(const std::string& path)
{
    struct stat st = {};
    // lstat records a link itself rather than its target. A path that cannot be examined clears
    // the mark, just as an empty one does.
    g_foreignForTesting = !path.empty() && ::lstat(path.c_str(), &st) == 0
                              ? FolderId{st.st_dev, st.st_ino}
                              : FolderId{};
}

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept
{
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

int FolderHandle::release()
{
    const int fd = m_fd;
    // The caller now has to close the descriptor; the -1 keeps the destructor from closing it a
    // second time.
    m_fd = -1;
    return fd;
}

FolderHandle openOwnFolder(int parentFd, const std::string& name, const std::string& shownName,
                           bool make, std::string* error)
{
    if (make && ::mkdirat(parentFd, name.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = shownName + ": " + std::strerror(errno);
        return {};
    }
    // O_NOFOLLOW refuses a link in the last place; O_DIRECTORY anything that is not a folder.
    FolderHandle dir(::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.isOpen()) {
        // Saved first because fstatat may overwrite errno. That second look only chooses the
        // message; the folder is refused either way.
        const int cause = errno;
        struct stat st = {};
        if (::fstatat(parentFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            *error = shownName + ": a symbolic link, not a folder of the game's";
        else if (cause == ENOTDIR)
            *error = shownName + ": not a folder";
        else
            *error = shownName + ": " + std::strerror(cause);
        return {};
    }
    struct stat st = {};
    if (::fstat(dir.fd(), &st) != 0) {
        *error = shownName + ": " + std::strerror(errno);
        return {};
    }
    if (!isOwn(st)) {
        *error = shownName + ": belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return {};
    }
    // Ours but open to others: shut it before reading anything another user may have put in.
    if ((st.st_mode & 07077) != 0 && ::fchmod(dir.fd(), 0700) != 0) {
        *error = shownName + ": open to others and cannot be shut: " + std::strerror(errno);
        return {};
    }
    return dir;
}

std::vector<std::string> folderNames(int dirFd)
{
    std::vector<std::string> names;
    // The listing reads through a handle of its own, so that dirFd keeps its position and stays open.
    const int listFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return names;
    // From here the stream owns listFd and closedir closes it; only the failure branch closes it
    // by hand.
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

void removeOwnFiles(int dirFd, const std::function<bool(std::string_view)>& ours)
{
    // The names are collected before the first deletion, so removing entries cannot disturb the
    // listing.
    for (const std::string& name : folderNames(dirFd)) {
        struct stat st = {};
        // The name is tested first, so entries the caller does not claim are not even examined.
        // Not following links makes a link show as a link, which fails the plain-file test.
        if (!ours(name) || ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode))
            continue;
        ::unlinkat(dirFd, name.c_str(), 0);
    }
}

bool removeEmptyFolder(int parentFd, const std::string& name)
{
    // rmdir neither follows a link nor removes a folder with anything left in it.
    return ::unlinkat(parentFd, name.c_str(), AT_REMOVEDIR) == 0;
}

} // namespace platform
