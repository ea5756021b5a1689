#include "AlignedPages.h"

#include <atomic>
#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace
{

std::atomic<std::size_t> g_mappedBytes{0};
std::atomic<std::size_t> g_mappedPeak{0};

// 5000 bytes at an alignment of 4096 become 8192; a multiple stays as it is.
std::size_t RoundedUp(std::size_t bytes, std::size_t alignment)
{
    return (bytes + alignment - 1) / alignment * alignment;
}

} // namespace

void* MapAlignedPages(std::size_t bytes, std::size_t alignment, bool hugePages)
{
    const std::size_t size = RoundedUp(bytes, alignment);
    // With alignment extra bytes, an aligned run of size bytes fits wherever the system places the
    // mapping.
    void* mapped = ::mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    // The aligned part is kept; what lies before and after it goes back.
    char* start = static_cast<char*>(mapped);
    char* aligned =
        reinterpret_cast<char*>(RoundedUp(reinterpret_cast<std::uintptr_t>(start), alignment));
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (char* end = aligned + size; end < start + size + alignment)
        ::munmap(end, static_cast<std::size_t>(start + size + alignment - end));
#ifdef MADV_HUGEPAGE
    if (hugePages)
        ::madvise(aligned, size, MADV_HUGEPAGE);
#else
    (void)hugePages;
#endif
    const std::size_t now = g_mappedBytes.fetch_add(size, std::memory_order_relaxed) + size;
    std::size_t peak = g_mappedPeak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop also ends when another thread has stored a peak
    // at least as high.
    while (now > peak &&
           !g_mappedPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return aligned;
}

void UnmapAlignedPages(void* pages, std::size_t bytes, std::size_t alignment) noexcept
{
    if (!pages)
        return;
    const std::size_t size = RoundedUp(bytes, alignment);
    ::munmap(pages, size);
    g_mappedBytes.fetch_sub(size, std::memory_order_relaxed);
}

std::size_t MappedPageBytes() noexcept
{
    return g_mappedBytes.load(std::memory_order_relaxed);
}

std::size_t MappedPageBytesPeak() noexcept
{
    return g_mappedPeak.load(std::memory_order_relaxed);
}

void ResetMappedPageBytesPeak() noexcept
{
    g_mappedPeak.store(MappedPageBytes(), std::memory_order_relaxed);
}

void GiveBackPages(void* bytes, std::size_t size) noexcept
{
    const auto start = RoundedUp(reinterpret_cast<std::uintptr_t>(bytes), alignedpages::kPage);
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes) + size) & ~(alignedpages::kPage - 1);
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

void TakePagesForWriting(void* bytes, std::size_t size) noexcept
{
#ifdef MADV_POPULATE_WRITE
    if (size == 0)
        return;
    // madvise accepts only a page-aligned start, so 0x5010 goes down to 0x5000.
    const auto first = reinterpret_cast<std::uintptr_t>(bytes) & ~(alignedpages::kPage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(bytes) + size;
    (void)::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)bytes;
    (void)size;
#endif
}
