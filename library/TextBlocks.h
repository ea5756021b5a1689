#pragma once

// Large shared blocks for the texts of loaded items, internal to the library. A block is
// aligned to its size, so the block of any text in it is found from the text's address,
// and it starts with a count of the texts that use it: the last one to go gives the block
// back. For large loads huge pages are asked for where the kernel offers them, so that
// filling a block costs one page fault instead of hundreds.

#include <cstddef>
#include <cstdint>

namespace textblocks
{

constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

// One more text uses the block of bytes.
void Share(const char* bytes) noexcept;
// A text of the block of bytes goes; the block goes with the last.
void Release(const char* bytes) noexcept;

// Fills blocks with the texts of one load, in file order. Texts placed by the writer are
// counted for their block when the writer leaves it (a running count, not one atomic step
// per text). Only one writer is active per thread; item loading finds it through Active().
class Writer
{
public:
    // Huge pages are asked for when the load is large (fileBytes, what it reads at most):
    // for a small file they would only make its few pages a large one.
    explicit Writer(std::uint64_t fileBytes);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The writer of this thread's load in progress, or null.
    static Writer* Active() { return t_active; }

    // Room for length more bytes after the kept bytes at the end of the text being placed
    // (moved to a new block when the current one is short of room); answers where the
    // text being placed now starts. Throws std::bad_alloc.
    char* Room(std::uint32_t kept, std::uint32_t length)
    {
        // A text starts in the first kBlockBytes of its block, where its header is found.
        if (m_block && m_used < kBlockBytes && m_used + kept + length <= m_size)
            return m_block + m_used;
        return RoomInNewBlock(kept, length);
    }
    // The text placed at start, length bytes, is done and counted.
    void Placed(std::uint32_t length)
    {
        m_used += length;
        ++m_texts;
    }
    // Room for bytes at that alignment (a power of two up to 16), counted as one text.
    // Throws std::bad_alloc.
    void* Allocate(std::size_t bytes, std::size_t alignment);

    // For a large file, before anything is read from it: its texts are to stay where they
    // lie in the file, mapped (see MappedFiles.h), when a lease on it can be had.
    void MapFile(int fd, std::uint64_t fileBytes);
    // The mapped file's first byte, or null when the texts are copied into blocks.
    const char* MappedFile() const { return m_mappedFile; }
    // One more text of this load refers to the mapped file.
    void PlacedInFile() { ++m_textsInFile; }
    // The load has read the mapped file up to there (see mappedfiles::LetGoOfPages).
    void ReadUpTo(std::uint64_t position);

private:
    // Looked up for every item loaded: the initial-exec model makes that a plain load.
    __attribute__((tls_model("initial-exec"))) static thread_local Writer* t_active;

    char* RoomInNewBlock(std::uint32_t kept, std::uint32_t length);
    void Leave() noexcept;

    Writer* m_previous;
    bool m_hugePages;
    char* m_block = nullptr;  // the current block's first byte
    std::size_t m_size = 0;   // its size
    std::size_t m_used = 0;   // bytes placed
    std::int64_t m_texts = 0; // texts placed in it so far
    const char* m_mappedFile = nullptr;
    std::int64_t m_textsInFile = 0;
    std::uint64_t m_pagesLetGo = 0; // up to there
};

} // namespace textblocks
