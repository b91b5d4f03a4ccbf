// alloc_counter.cpp -- a preload library for the run-loop benchmark: counts every heap
// allocation of the process (malloc, calloc, realloc and the aligned forms; C++ new goes
// through malloc) into a shared 8-byte counter file named by MG_ALLOC_COUNTER, so that the
// benchmark can read the count at the start and end of a measured window. Counting only:
// every call is passed on to the C library's own allocator unchanged.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {

uint64_t* g_counter = nullptr; // allocations before the file is mapped are not counted

void count()
{
    if (g_counter)
        __atomic_fetch_add(g_counter, 1, __ATOMIC_RELAXED);
}

__attribute__((constructor)) void mapCounter()
{
    const char* path = std::getenv("MG_ALLOC_COUNTER");
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    if (::ftruncate(fd, sizeof(uint64_t)) == 0) {
        void* p = ::mmap(nullptr, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (p != MAP_FAILED)
            g_counter = static_cast<uint64_t*>(p);
    }
    ::close(fd);
}

} // namespace

extern "C" {

void* malloc(size_t size)
{
    count();
    return __libc_malloc(size);
}

void* calloc(size_t n, size_t size)
{
    count();
    return __libc_calloc(n, size);
}

void* realloc(void* p, size_t size)
{
    count();
    return __libc_realloc(p, size);
}

void* memalign(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    count();
    void* p = __libc_memalign(alignment, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"
