// private_folder.h -- the game's own folder for the files it extracts: <root>/mgr-<uid>,
// owner-only, where root is the runtime folder ($XDG_RUNTIME_DIR) when there is one and the
// system's temporary folder otherwise. No other user can put, swap or read a file in it, so
// files there may be reopened by path. The only code that makes or sweeps that folder.
//
// Each running copy works in a subfolder of its own and holds a lock on it (flock on its
// ".lock" file) while it runs; the system drops the lock when the process ends, however it
// ends. A subfolder whose lock nobody holds is a leftover of a copy that is gone.
#pragma once

#include <string>

namespace platform {

// The private folder's path (made by CopyFolder::create, not here); empty when there is no
// runtime or temporary folder.
std::string privateFolderPath();

class CopyFolder {
public:
    CopyFolder() = default;
    ~CopyFolder(); // remove()
    CopyFolder(const CopyFolder&) = delete;
    CopyFolder& operator=(const CopyFolder&) = delete;

    // Makes `base` when missing (owner-only) and refuses one that is a link, someone else's
    // or open to others; then makes a fresh subfolder for this copy and locks it. False,
    // with *error naming the folder and the system's reason, when any of that fails.
    bool create(const std::string& base, std::string* error);

    // The subfolder; empty before create and after remove.
    const std::string& path() const { return m_path; }

    // Deletes the subfolder with everything in it and gives up the lock; the private folder
    // goes too when it is empty then.
    void remove();

private:
    std::string m_path;
    int m_lockFd = -1;
};

// Deletes every subfolder of base that no running copy holds (with whatever is in it) and
// returns how many it deleted. Called once at start, by the copy that holds the instance lock.
int sweepLeftoverCopies(const std::string& base);

} // namespace platform
