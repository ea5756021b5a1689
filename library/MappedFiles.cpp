#include "MappedFiles.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mappedfiles
{

namespace
{

struct Mapping {
    char* start;
    std::size_t bytes;
    int fd; // holds the lease; -1 once the mapping is a private copy
    std::int64_t texts;
};

// Texts are shared and released when items are copied or go, never in a hot loop, so one
// lock guards everything. The watcher takes it too, so a lease broken while a mapping is
// being set up waits until it is registered.
struct Registry {
    std::mutex lock;
    std::vector<Mapping> mappings;
    pid_t watcher = 0;
    pid_t process = 0; // the watcher's: a child made by fork has none of its own
};

Registry& TheRegistry()
{
    // Never destroyed: texts in static storage may go after the static destructors ran.
    static Registry* registry = new Registry;
    return *registry;
}

int LeaseSignal()
{
    return SIGRTMIN + 3;
}

Mapping* Find(Registry& registry, const char* bytes) noexcept
{
    for (Mapping& mapping : registry.mappings) {
        if (bytes >= mapping.start && bytes < mapping.start + mapping.bytes)
            return &mapping;
    }
    return nullptr;
}

void Unlease(int fd) noexcept
{
    ::fcntl(fd, F_SETLEASE, F_UNLCK);
    ::close(fd);
}

// Puts a private copy of the file's bytes in the mapping's place, at the same addresses,
// while the lease still holds every writer back; then lets the lease go. Should memory
// for the copy run out, the lease stays until the kernel breaks it on its own.
void MakePrivate(Mapping& mapping) noexcept
{
    void* copy =
        ::mmap(nullptr, mapping.bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy == MAP_FAILED)
        return;
    std::memcpy(copy, mapping.start, mapping.bytes);
    ::mprotect(copy, mapping.bytes, PROT_READ);
    if (::mremap(copy, mapping.bytes, mapping.bytes, MREMAP_MAYMOVE | MREMAP_FIXED,
                 mapping.start) == MAP_FAILED) {
        ::munmap(copy, mapping.bytes);
        return;
    }
    Unlease(mapping.fd);
    mapping.fd = -1;
}

[[noreturn]] void Watch(std::promise<pid_t> started)
{
    sigset_t leaseBroken;
    sigemptyset(&leaseBroken);
    sigaddset(&leaseBroken, LeaseSignal());
    ::pthread_sigmask(SIG_BLOCK, &leaseBroken, nullptr);
    started.set_value(static_cast<pid_t>(::syscall(SYS_gettid)));
    for (;;) {
        siginfo_t info;
        if (::sigwaitinfo(&leaseBroken, &info) != LeaseSignal())
            continue;
        Registry& registry = TheRegistry();
        std::lock_guard<std::mutex> guard(registry.lock);
        for (Mapping& mapping : registry.mappings) {
            if (mapping.fd == info.si_fd)
                MakePrivate(mapping);
        }
    }
}

// Starts the watcher thread once; false when it cannot run.
bool WatcherRuns(Registry& registry) noexcept
{
    if (registry.watcher != 0 && registry.process == ::getpid())
        return true;
    try {
        std::promise<pid_t> started;
        std::future<pid_t> tid = started.get_future();
        std::thread(Watch, std::move(started)).detach();
        registry.watcher = tid.get();
        registry.process = ::getpid();
        return true;
    } catch (...) {
        return false;
    }
}

void Adjust(const char* bytes, std::int64_t by) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    Mapping* mapping = Find(registry, bytes);
    if (!mapping)
        return;
    mapping->texts += by;
    if (mapping->texts != 0)
        return;
    ::munmap(mapping->start, mapping->bytes);
    if (mapping->fd >= 0)
        ::close(mapping->fd); // the lease ends with the file's last descriptor
    registry.mappings.erase(registry.mappings.begin() + (mapping - registry.mappings.data()));
}

} // namespace

const char* Map(int fd, std::uint64_t bytes) noexcept
{
    // A load reads a mapped file as one run of bytes, of at most 4 GiB - 1.
    if (bytes == 0 || bytes > UINT32_MAX)
        return nullptr;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!WatcherRuns(registry))
        return nullptr;
    // The lease belongs to an open file of our own, which outlives the caller's.
    const int leased = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (leased < 0)
        return nullptr;
    f_owner_ex owner{F_OWNER_TID, registry.watcher};
    if (::fcntl(leased, F_SETSIG, LeaseSignal()) != 0 ||
        ::fcntl(leased, F_SETOWN_EX, &owner) != 0 || ::fcntl(leased, F_SETLEASE, F_RDLCK) != 0) {
        ::close(leased);
        return nullptr;
    }
    // A file that changed between the caller's look and the lease is copied instead.
    struct stat status;
    if (::fstat(leased, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != bytes) {
        Unlease(leased);
        return nullptr;
    }
    void* start = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE, leased, 0);
    if (start == MAP_FAILED) {
        Unlease(leased);
        return nullptr;
    }
    try {
        registry.mappings.push_back(
            {static_cast<char*>(start), static_cast<std::size_t>(bytes), leased, kLoadersShare});
    } catch (const std::bad_alloc&) {
        ::munmap(start, bytes);
        Unlease(leased);
        return nullptr;
    }
    return static_cast<const char*>(start);
}

void LetGoOfPages(const char* start, std::uint64_t from, std::uint64_t upTo) noexcept
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    Mapping* mapping = Find(registry, start);
    // A private copy would lose its bytes: only the file's own pages can be let go.
    upTo = std::min<std::uint64_t>(upTo, mapping ? mapping->bytes : 0);
    if (mapping && mapping->fd >= 0 && from < upTo)
        ::madvise(mapping->start + from, upTo - from, MADV_DONTNEED);
}

void Share(const char* bytes) noexcept
{
    Adjust(bytes, 1);
}

void Release(const char* bytes) noexcept
{
    Adjust(bytes, -1);
}

void Settle(const char* start, std::int64_t texts) noexcept
{
    Adjust(start, texts - kLoadersShare);
}

} // namespace mappedfiles
