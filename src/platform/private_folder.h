// private_folder.h -- the game's own folder for the files it extracts: <root>/mgr-<uid>,
// owner-only, where root is the runtime folder ($XDG_RUNTIME_DIR) when there is one and the
// system's temporary folder otherwise. No other user can put, swap or read a file in it, so
// files there may be reopened by path. The only code that makes or sweeps that folder.
//
// Each running copy works in a subfolder of its own ("copy-" and six characters) and holds a
// lock on it (flock on its ".lock" file) while it runs; the system drops the lock when the
// process ends, however it ends. A subfolder whose lock nobody holds is a leftover of a copy
// that is gone. What is in the private folder is handled through open handles (own_folder.h):
// only the subfolders and files a copy makes are ever deleted, a link is never followed.
//
// When <root>/mgr-<uid> is not a folder of this user's (a link, a file, another user's
// folder), it is left as it is and a fresh private folder beside it, <root>/mgr-<uid>-XXXXXX,
// takes its place for this run.
#pragma once

#include "platform/own_folder.h"

#include <string>

namespace platform {

// The files a copy makes in its subfolder are named with this prefix and six characters.
inline constexpr char kCopyFilePrefix[] = "mgr";

// The private folder's path (made by CopyFolder::create, not here); empty when there is no
// runtime or temporary folder.
std::string privateFolderPath();

class CopyFolder {
public:
    CopyFolder() = default;
    ~CopyFolder(); // remove()
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    // Opens `base` (made owner-only when missing; shut to others when it is ours but open),
    // or a fresh folder beside it when base is not ours to use; then makes a new subfolder
    // for this copy and locks it. False, with *error naming the folder and the cause, when
    // no folder can be had.
    bool create(const std::string& base, std::string* error);

    // The subfolder; empty before create and after remove.
    const std::string& path() const { return m_path; }

    // Why base was not used and where the files go instead; empty when base was used.
    const std::string& notice() const { return m_notice; }

    // Deletes the subfolder with the files this copy made in it and gives up the lock; the
    // private folder goes too when it is empty then.
    void remove();

private:
    FolderHandle m_root;   // where the private folder lies
    FolderHandle m_base;   // the private folder (or the fresh one beside it)
    FolderHandle m_folder; // this copy's subfolder
    std::string m_baseName;
    std::string m_folderName;
    std::string m_path;
    std::string m_notice;
    int m_lockFd = -1;
};

// Deletes every subfolder of base, and of the fresh folders beside it, that no running copy
// holds, with the files a copy makes in it, and returns how many it deleted. A base that is
// not a folder of this user's is not touched. Called once at start, by the copy that holds
// the instance lock.
int sweepLeftoverCopies(const std::string& base);

} // namespace platform
