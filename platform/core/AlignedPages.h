#pragma once

#include "PlatformCoreExport.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>

// Private anonymous memory straight from the system, aligned to `alignment` (a power of
// two, at least the page size) and `bytes` rounded up to it. Pages are taken only when
// first written. With `hugePages` the kernel is asked for huge pages where it offers them
// on request: filling a large area then costs a page fault per 2 MiB instead of one per
// 4 KiB. Throws std::bad_alloc when the system has no room.
PLATFORMCORE_API void* MapAlignedPages(std::size_t bytes, std::size_t alignment, bool hugePages);
// Gives back what MapAlignedPages made of the same `bytes` and `alignment`.
PLATFORMCORE_API void UnmapAlignedPages(void* pages, std::size_t bytes,
                                        std::size_t alignment) noexcept;
// What MapAlignedPages has made and not yet given back, in bytes: memory the heap's own
// figures do not show.
PLATFORMCORE_API std::size_t MappedPageBytes() noexcept;
// The most MappedPageBytes() has been since the last reset (or since the start).
PLATFORMCORE_API std::size_t MappedPageBytesPeak() noexcept;
PLATFORMCORE_API void ResetMappedPageBytesPeak() noexcept;

// Takes the pages under [bytes, bytes + size) now, in one call, instead of a page fault per
// page as each is first written: where faults are dear (in a virtual machine), a block
// about to be filled costs a fraction. Only a hint: where the system has no such call, the
// pages still come as they are written. The memory must be mapped page by page around the
// block, as the heap's and MapAlignedPages' are.
PLATFORMCORE_API void TakePagesForWriting(void* bytes, std::size_t size) noexcept;

// Gives the pages wholly inside [bytes, bytes + size) back to the system; they read as zero
// if touched again. The mapping stays, so MappedPageBytes() still counts them until it goes.
PLATFORMCORE_API void GiveBackPages(void* bytes, std::size_t size) noexcept;

namespace alignedpages
{
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// For less, huge pages would only turn a few pages into 2 MiB.
constexpr std::size_t kHugePagesFrom = 4 * kHugePage;
} // namespace alignedpages

// A standard allocator that takes large blocks (several huge pages and more) straight
// from the system in huge pages, and smaller ones from the heap: for containers that may
// hold millions of elements, so that making one costs a few dozen page faults.
template <typename T> struct PageAllocator {
    using value_type = T;

    PageAllocator() = default;
    template <typename U> PageAllocator(const PageAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if (count * sizeof(T) < alignedpages::kHugePagesFrom)
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(MapAlignedPages(count * sizeof(T), alignedpages::kHugePage, true));
    }
    void deallocate(T* items, std::size_t count) noexcept
    {
        if (count * sizeof(T) < alignedpages::kHugePagesFrom)
            std::allocator<T>().deallocate(items, count);
        else
            UnmapAlignedPages(items, count * sizeof(T), alignedpages::kHugePage);
    }
    // The most elements the block allocate(count) takes can hold, its last huge page filled:
    // a vector that reserves this grows into pages it already has before it moves.
    static std::size_t RoomOf(std::size_t count) noexcept
    {
        const std::size_t bytes = count * sizeof(T);
        if (bytes < alignedpages::kHugePagesFrom)
            return count;
        return (bytes + alignedpages::kHugePage - 1) / alignedpages::kHugePage *
               alignedpages::kHugePage / sizeof(T);
    }
    template <typename U> bool operator==(const PageAllocator<U>&) const noexcept { return true; }
    template <typename U> bool operator!=(const PageAllocator<U>&) const noexcept { return false; }
};

// An array of trivially copyable T in such pages. Room is address space until written, so
// room reserved for the most a job can need costs only what it fills; rooms of a few huge
// pages and more are asked for in huge pages, so that filling tens of megabytes costs a
// few dozen page faults instead of thousands.
template <typename T> class PageArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements move by memcpy");

public:
    // Ordinary pages only, for a room that is filled whole soon after it is made: in a
    // virtual machine, huge pages the system took back a few seconds before cost far more
    // to take again than the page faults they save.
    enum Pages { kOrdinaryPages };

    PageArray() = default;
    explicit PageArray(Pages) : m_ordinaryOnly(true) {}
    ~PageArray() { UnmapAlignedPages(m_items, m_bytes, m_alignment); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;

    // Room for at least `count`; the first `kept` elements stay where more room is made.
    void Reserve(std::size_t count, std::size_t kept = 0)
    {
        if (count <= m_room)
            return;
        const std::size_t bytes = count * sizeof(T);
        const bool huge = !m_ordinaryOnly && bytes >= kHugePagesFrom;
        const std::size_t alignment = huge ? kHugePage : kPage;
        T* grown = static_cast<T*>(MapAlignedPages(bytes, alignment, huge));
        if (kept > 0)
            std::memcpy(static_cast<void*>(grown), m_items, kept * sizeof(T));
        UnmapAlignedPages(m_items, m_bytes, m_alignment);
        m_items = grown;
        m_bytes = bytes;
        m_alignment = alignment;
        m_room = (bytes + alignment - 1) / alignment * alignment / sizeof(T);
    }
    std::size_t Room() const { return m_room; }
    T* Data() { return m_items; }
    T& operator[](std::size_t at) { return m_items[at]; }
    const T& operator[](std::size_t at) const { return m_items[at]; }

private:
    static constexpr std::size_t kPage = alignedpages::kPage;
    static constexpr std::size_t kHugePage = alignedpages::kHugePage;
    static constexpr std::size_t kHugePagesFrom = alignedpages::kHugePagesFrom;

    T* m_items = nullptr;
    std::size_t m_room = 0;
    std::size_t m_bytes = 0;
    std::size_t m_alignment = 0;
    bool m_ordinaryOnly = false;
};
