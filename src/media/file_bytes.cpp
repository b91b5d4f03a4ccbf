#include "media/file_bytes.h"

#include <algorithm>
#include <memory>

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

bool mgReadFileBytes(const char* path, size_t maxBytes, std::vector<uint8_t>* out)
{
    out->clear();
    if (!path)
        return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return false;
    // Read in steps rather than trusting a size reported in advance: the file may change,
    // and a directory or a pipe reports none.
    constexpr size_t kStep = 64 * 1024;
    size_t used = 0;
    for (;;) {
        if (used >= maxBytes + 1)
            break;
        const size_t want = std::min(kStep, maxBytes + 1 - used);
        out->resize(used + want);
        const size_t got = std::fread(out->data() + used, 1, want, file.get());
        used += got;
        if (got < want) {
            if (std::ferror(file.get())) {
                out->clear();
                return false;
            }
            break;
        }
    }
    out->resize(used);
    if (used > maxBytes) {
        out->clear();
        return false;
    }
    return true;
}

size_t mgReadFileHead(std::FILE* file, size_t count, uint8_t* out)
{
    return std::fread(out, 1, count, file);
}
