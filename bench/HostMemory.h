#pragma once

#include <cstddef>
#include <sys/mman.h>
#include <unistd.h>

// The virtual machines these benches run on hand memory that stays free for a couple of
// seconds back to their host (free page reporting), and a process that takes such memory
// again waits while the host provides it anew: about 2 s a gigabyte, ten times what
// touching memory the host holds costs. Which pages a measured process gets is then
// chance, and a step that takes a gigabyte can cost 0.3 s in one round and 4 s in the next.
//
// Touching and giving back `bytes` right before a measured process starts leaves that much
// at the head of the kernel's free lists, backed by the host, so every run of a step and
// of its anchor starts alike: what is measured is the step's own work, as on a machine of
// its own. Costs the caller about 0.3 s a gigabyte, more when the host has to provide it.
inline void TouchAndGiveBack(std::size_t bytes)
{
    if (bytes == 0)
        return;
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return;
    // On huge pages the touching takes one fault for each 2 MiB.
    ::madvise(at, bytes, MADV_HUGEPAGE);
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    volatile char* bytesAt = static_cast<char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += page)
        bytesAt[offset] = 1;
    ::munmap(at, bytes);
}

// After this long idle, all memory given back before is the host's again: it takes
// back a little at a time, every couple of seconds.
constexpr unsigned kSecondsForTheHostToTakeMemoryBack = 12;
