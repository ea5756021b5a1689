#include "TextBlocks.h"

#include "AlignedPages.h"
#include "SlotArray.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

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
    void* pages = MapAlignedPages(bytes, kBlockBytes, hugePages);
    auto* header = new (pages) Header;
    header->texts.store(kWritersShare, std::memory_order_relaxed);
    header->size = (bytes + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    return header;
}

void FreeBlock(Header* header) noexcept
{
    const std::size_t size = header->size;
    header->~Header();
    UnmapAlignedPages(header, size, kBlockBytes);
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

Writer::~Writer()
{
    Leave(m_read);
    Leave(m_slots);
    t_active = m_previous;
}

Writer::Block Writer::NewBlockFor(std::size_t bytes) const
{
    Header* header = NewBlock(sizeof(Header) + bytes, m_hugePages);
    Block block;
    block.start = reinterpret_cast<char*>(header);
    block.size = header->size;
    block.used = sizeof(Header);
    return block;
}

char* Writer::NextBuffer(const char* keep, UINT kept, std::uint64_t wanted, UINT* size)
{
    // A buffer's size is counted in 32 bits, less a block for rounding.
    if (wanted > UINT32_MAX - 2 * kBlockBytes)
        throw std::bad_alloc();
    Block next = NewBlockFor(std::max<std::size_t>(static_cast<std::size_t>(wanted), 1));
    char* bytes = next.start + next.used;
    if (kept > 0)
        std::memcpy(bytes, keep, kept);
    Leave(m_read);
    m_read = next;
    *size = static_cast<UINT>(next.size - next.used);
    return bytes;
}

void* Writer::Allocate(std::size_t bytes, std::size_t alignment)
{
    if (bytes > UINT32_MAX)
        throw std::bad_alloc();
    if (m_slots.start)
        m_slots.used = (m_slots.used + alignment - 1) & ~(alignment - 1);
    // A slot array starts in the first kBlockBytes of its block, where its header is found.
    if (!m_slots.start || m_slots.used >= kBlockBytes || m_slots.used + bytes > m_slots.size) {
        // A large array is likely to double in place: the room for that is only reserved,
        // and costs memory only once it is written.
        Block next = NewBlockFor(bytes >= kBlockBytes / 4 ? 2 * bytes : bytes);
        Leave(m_slots);
        m_slots = next;
    }
    char* at = m_slots.start + m_slots.used;
    m_slots.used += bytes;
    ++m_slots.texts;
    return at;
}

bool Writer::Extend(const void* at, std::size_t bytes, std::size_t wanted) noexcept
{
    const char* start = static_cast<const char*>(at);
    if (!m_slots.start || wanted < bytes || start + bytes != m_slots.start + m_slots.used ||
        wanted - bytes > m_slots.size - m_slots.used)
        return false;
    m_slots.used += wanted - bytes;
    return true;
}

void Writer::Leave(Block& block) noexcept
{
    if (!block.start)
        return;
    Header* header = reinterpret_cast<Header*>(block.start);
    if (header->texts.fetch_add(block.texts - kWritersShare, std::memory_order_acq_rel) ==
        kWritersShare - block.texts)
        FreeBlock(header);
    block = Block();
}

} // namespace textblocks

namespace slotmemory
{

void ReleaseSharedSlots(const SlotsHeader* header) noexcept
{
    textblocks::Release(reinterpret_cast<const char*>(header));
}

} // namespace slotmemory
