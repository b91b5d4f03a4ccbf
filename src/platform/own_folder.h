// own_folder.h -- folders of this user's, handled through open handles: a folder is opened
// without following a link and checked (type, owner, mode) on the handle itself, and what is
// done inside it is done relative to that handle. Deleting goes by name and kind: only plain
// files and empty folders whose names the caller made are removed; a link is never followed
// and nothing is descended into. The only code that deletes inside the game's private folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// An open folder handle, closed with the object.
class FolderHandle {
public:
    FolderHandle() = default;
    explicit FolderHandle(int fd) : m_fd(fd) {}
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept : m_fd(other.release()) {}
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release();

private:
    int m_fd = -1;
};

// Opens `name` in the folder `parentFd` (AT_FDCWD with a full path) as a folder of this
// user's. With `make`, a missing one is made owner-only first. One that is ours but open to
// others is set owner-only before anything in it is read. A link, anything not a folder and
// another user's folder are left as they are: the handle is closed and *error says
// "<shownName>: <the cause>".
FolderHandle openOwnFolder(int parentFd, const std::string& name, const std::string& shownName,
                           bool make, std::string* error);

// The names in a folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> folderNames(int dirFd);

// Deletes the plain files in the folder whose names `ours` accepts; a link, a folder or any
// other kind of entry stays, whatever its name.
void removeOwnFiles(int dirFd, const std::function<bool(std::string_view)>& ours);

// Deletes the folder `name` in parentFd when it is empty and not a link; false otherwise.
bool removeEmptyFolder(int parentFd, const std::string& name);

// For tests that cannot change a folder's owner: the folder at path (as it is now) counts as
// another user's; an empty path ends that.
void setForeignFolderForTesting(const std::string& path);

} // namespace platform
