#pragma once

// Large shared blocks of memory for a load of the data file, internal to the library: the
// file is read straight into them, and the texts of its items stay where they were read.
// The item slot arrays the load makes lie in blocks of their own. A block is aligned to
// kBlockBytes, so the block of any text in its first kBlockBytes is found from the text's
// address, and it starts with a count of the texts that use it: the last one to go gives
// the block back. For large loads huge pages are asked for where the kernel offers them,
// so that filling a block costs one page fault instead of hundreds.
//
// The blocks are the process's own memory, filled by read(): once a load has returned,
// nothing another program does to the file can change or take away a loaded text.

#include "CArchive.h"

#include <cstddef>
#include <cstdint>

namespace textblocks
{

constexpr std::size_t kBlockBytes = std::size_t{2} << 20;

// One more text uses the block of bytes.
void Share(const char* bytes) noexcept;
// A text of the block of bytes goes; the block goes with the last.
void Release(const char* bytes) noexcept;

// Gives one load its blocks: the buffers its archive reads the file into, and room for
// slot arrays. Texts left in a block are counted for it when the writer leaves the block
// (a running count, not one atomic step per text). Only one writer is active per thread;
// item loading finds it through Active().
class Writer : public CArchiveBuffers
{
public:
    // Huge pages are asked for when the load is large (fileBytes, what it reads at most):
    // for a small file they would only make its few pages a large one.
    explicit Writer(std::uint64_t fileBytes);
    ~Writer() override;
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The writer of this thread's load in progress, or null.
    static Writer* Active() { return t_active; }

    // The next block the archive reads into: see CArchiveBuffers.
    char* NextBuffer(const char* keep, UINT kept, std::uint64_t wanted, UINT* size) override;
    // Whether a text may be left where it lies in the buffer being read: only in the first
    // kBlockBytes of a block, where its block is found from it.
    bool MayLeaveTextAt(const char* text) const { return text < m_read.start + kBlockBytes; }
    // One more text is left in the buffer being read.
    void TextLeft() { ++m_read.texts; }

    // Room for bytes at that alignment (a power of two up to 16), counted as one text.
    // Throws std::bad_alloc.
    void* Allocate(std::size_t bytes, std::size_t alignment);
    // Grows the room Allocate gave out last, at `at` with `bytes`, to `wanted` bytes where
    // its block has that room; false, changing nothing, otherwise. A slot array that
    // doubles as its records are read then costs its last size only.
    bool Extend(const void* at, std::size_t bytes, std::size_t wanted) noexcept;

private:
    struct Block {
        char* start = nullptr;  // its first byte, where its header lies
        std::size_t size = 0;   // its size
        std::size_t used = 0;   // bytes given out
        std::int64_t texts = 0; // texts placed in it so far
    };

    // Looked up for every item loaded: the initial-exec model makes that a plain load.
    __attribute__((tls_model("initial-exec"))) static thread_local Writer* t_active;

    Block NewBlockFor(std::size_t bytes) const;
    static void Leave(Block& block) noexcept;

    Writer* m_previous;
    bool m_hugePages;
    Block m_read;  // the file's bytes
    Block m_slots; // slot arrays
};

} // namespace textblocks
