#pragma once

#include "PlatformCoreExport.h"

#include <cstddef>
#include <cstring>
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

// An array of trivially copyable T in such pages. Room is address space until written, so
// room reserved for the most a job can need costs only what it fills; rooms of a few huge
// pages and more are asked for in huge pages, so that filling tens of megabytes costs a
// few dozen page faults instead of thousands.
template <typename T> class PageArray
{
    static_assert(std::is_trivially_copyable_v<T>, "elements move by memcpy");

public:
    PageArray() = default;
    ~PageArray() { UnmapAlignedPages(m_items, m_bytes, m_alignment); }
    PageArray(const PageArray&) = delete;
    PageArray& operator=(const PageArray&) = delete;

    // Room for at least `count`; the first `kept` elements stay where more room is made.
    void Reserve(std::size_t count, std::size_t kept = 0)
    {
        if (count <= m_room)
            return;
        const std::size_t bytes = count * sizeof(T);
        const bool huge = bytes >= kHugePagesFrom;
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
    static constexpr std::size_t kPage = 4096;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // For a small room huge pages would only turn a few pages into 2 MiB.
    static constexpr std::size_t kHugePagesFrom = 4 * kHugePage;

    T* m_items = nullptr;
    std::size_t m_room = 0;
    std::size_t m_bytes = 0;
    std::size_t m_alignment = 0;
};
