#include "TextBlocks.h"

#include "MappedFiles.h"
#include "SlotArray.h"

#include <atomic>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace textblocks
{

namespace
{

struct alignas(16) Header {
    std::atomic<std::int64_t> texts;
    std::size_t size;
};

// While a writer fills a block, its count starts this high, so that texts going before
// the writer counted them never bring it to zero.
constexpr std::int64_t kWritersShare = std::int64_t{1} << 62;

Header* HeaderOf(const char* bytes) noexcept
{
    return reinterpret_cast<Header*>(reinterpret_cast<std::uintptr_t>(bytes) &
                                     ~(std::uintptr_t{kBlockBytes} - 1));
}

// A block of at least bytes, a multiple of kBlockBytes and aligned to it.
Header* NewBlock(std::size_t bytes, bool hugePages)
{
    const std::size_t size = (bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    void* mapped = ::mmap(nullptr, size + kBlockBytes, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    // The part aligned to kBlockBytes is kept; what lies before and after goes back.
    char* start = static_cast<char*>(mapped);
    char* aligned =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kBlockBytes - 1) &
                                ~(std::uintptr_t{kBlockBytes} - 1));
    if (aligned > start)
        ::munmap(start, static_cast<std::size_t>(aligned - start));
    if (char* end = aligned + size; end < start + size + kBlockBytes)
        ::munmap(end, static_cast<std::size_t>(start + size + kBlockBytes - end));
#ifdef MADV_HUGEPAGE
    if (hugePages)
        ::madvise(aligned, size, MADV_HUGEPAGE);
#else
    (void)hugePages;
#endif
    auto* header = new (aligned) Header;
    header->texts.store(kWritersShare, std::memory_order_relaxed);
    header->size = size;
    return header;
}

void FreeBlock(Header* header) noexcept
{
    const std::size_t size = header->size;
    header->~Header();
    ::munmap(header, size);
}

} // namespace

void Share(const char* bytes) noexcept
{
    HeaderOf(bytes)->texts.fetch_add(1, std::memory_order_relaxed);
}

void Release(const char* bytes) noexcept
{
    Header* header = HeaderOf(bytes);
    if (header->texts.fetch_sub(1, std::memory_order_acq_rel) == 1)
        FreeBlock(header);
}

thread_local Writer* Writer::t_active = nullptr;

Writer::Writer(std::uint64_t fileBytes)
    : m_previous(t_active), m_hugePages(fileBytes >= 4 * kBlockBytes)
{
    t_active = this;
}

void Writer::ReadUpTo(std::uint64_t position)
{
    // In steps of several megabytes: a system call for every account would cost more
    // than the pages it saves.
    constexpr std::uint64_t kStep = 4 * kBlockBytes;
    if (!m_mappedFile || position < m_pagesLetGo + kStep)
        return;
    const std::uint64_t from = m_pagesLetGo;
    m_pagesLetGo = position / kStep * kStep;
    mappedfiles::LetGoOfPages(m_mappedFile, from, m_pagesLetGo);
}

Writer::~Writer()
{
    Leave();
    if (m_mappedFile)
        mappedfiles::Settle(m_mappedFile, m_textsInFile);
    t_active = m_previous;
}

void Writer::MapFile(int fd, std::uint64_t fileBytes)
{
    if (fileBytes >= mappedfiles::kSmallestMapped && !m_mappedFile)
        m_mappedFile = mappedfiles::Map(fd, fileBytes);
}

char* Writer::RoomInNewBlock(std::uint32_t kept, std::uint32_t length)
{
    const std::size_t needed = std::size_t{kept} + length;
    Header* header = NewBlock(sizeof(Header) + needed, m_hugePages);
    char* block = reinterpret_cast<char*>(header);
    if (kept > 0)
        std::memcpy(block + sizeof(Header), m_block + m_used, kept);
    Leave();
    m_block = block;
    m_size = header->size;
    m_used = sizeof(Header);
    return m_block + m_used;
}

void* Writer::Allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes > UINT32_MAX)
        throw std::bad_alloc();
    if (m_block)
        m_used = (m_used + alignment - 1) & ~(alignment - 1);
    char* at = Room(0, static_cast<std::uint32_t>(bytes));
    Placed(static_cast<std::uint32_t>(bytes));
    return at;
}

void Writer::Leave() noexcept
{
    if (!m_block)
        return;
    Header* header = reinterpret_cast<Header*>(m_block);
    if (header->texts.fetch_add(m_texts - kWritersShare, std::memory_order_acq_rel) ==
        kWritersShare - m_texts)
        FreeBlock(header);
    m_block = nullptr;
    m_texts = 0;
}

} // namespace textblocks

namespace slotmemory
{

void ReleaseSharedSlots(const SlotsHeader* header) noexcept
{
    textblocks::Release(reinterpret_cast<const char*>(header));
}

} // namespace slotmemory
