// temp_file.h -- temporary files for extracted assets. Each is created exclusively and
// owner-only under a name the system makes unique ("<prefix>" and six random characters) and
// is written through the descriptor that created it: no name is ever deleted and created
// again, so another local user cannot slip a file or a link in between. The program keeps
// them in its private folder (private_folder.h), where no one else can replace them before
// the loaders open them again by path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class TempFile {
public:
    TempFile() = default;
    ~TempFile(); // closes; the file itself stays until removeFile
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Creates the file in `directory`, or in the system's temporary directory when it is
    // empty. False (nothing created) when that fails.
    bool create(const std::string& prefix, const std::string& directory = {});

    const std::string& path() const { return m_path; }

    // Writes all bytes at the current end; false on any failure.
    bool write(const uint8_t* data, size_t size);

    // Closes the descriptor; false when the system reports a failed write-back.
    bool close();

    // The system's error number of the last failed create, write or close.
    int lastError() const { return m_error; }

private:
    bool fail();

    int m_fd = -1;
    int m_error = 0;
    std::string m_path;
};

// The system's temporary directory ($TMPDIR, else /tmp); empty when it is not a directory.
std::string systemTempDirectory();

// Deletes a file; false when it could not be deleted (already gone counts as deleted).
bool removeFile(const std::string& path);

} // namespace platform
