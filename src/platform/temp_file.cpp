/*
 * Creates a uniquely named file and writes it through the descriptor that mkostemp returns. m_fd
 * is -1 while no file is open: write then fails with EBADF, while close succeeds. The path
 * outlives close, so the file can still be opened or removed by name.
 */
#include "platform/temp_file.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

TempFile::~TempFile() { close(); }

bool TempFile::create(const std::string& prefix, const std::string& directory)
{
    close();
    m_path.clear();
    const std::string dir = directory.empty() ? systemTempDirectory() : directory;
    if (dir.empty()) {
        m_error = ENOENT;
        return false;
    }
    std::string pattern = dir;
    if (pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    // mkostemp puts the final name over the six X's in place, so it needs a writable,
    // null-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp opens with O_CREAT | O_EXCL and mode 0600: the file is ours alone.
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return fail();
    m_fd = fd;
    m_path.assign(name.data());
    return true;
}

bool TempFile::write(const uint8_t* data, size_t size)
{
    if (m_fd < 0) {
        m_error = EBADF;
        return false;
    }
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail();
        }
        // A write may take fewer bytes than asked; the loop goes on with the rest.
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool TempFile::close()
{
    if (m_fd < 0)
        return true;
    const int rc = ::close(m_fd);
    // Cleared even when closing failed, so that the destructor does not close the same number
    // again.
    m_fd = -1;
    return rc == 0 || fail();
}

bool TempFile::fail()
{
    m_error = errno;
    return false;
}

std::string systemTempDirectory()
{
    std::error_code ec;
    const auto dir = std::filesystem::temp_directory_path(ec);
    if (ec || !std::filesystem::is_directory(dir, ec))
        return {};
    return dir.string();
}

bool removeFile(const std::string& path)
{
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

} // namespace platform
