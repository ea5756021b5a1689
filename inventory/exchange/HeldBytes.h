#pragma once

#include "ChunkSink.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <vector>

namespace exchange
{

// Output held back until it may go out: a command's rows until the data file was read whole,
// a part of an export until the parts before it went. A writer over it (OutputBuffer) fills
// its chunks itself (ChunkSink), so holding copies nothing; the chunks are kept when it is
// cleared, for the bytes held next.
class HeldBytes final : public std::streambuf, public ChunkSink
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;

    char* EmptyChunk(std::size_t* size) override;
    void FilledChunk(char* chunk, std::size_t used) override;
    // Lets go of the bytes held, keeping their room.
    void Clear();
    // Writes the bytes held to out in the order they came (without flushing it); false when
    // out failed.
    bool SendTo(std::ostream& out) const;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type ch) override;

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    // The next chunk to fill, of at least `bytes`: one kept from before where it is large
    // enough.
    Chunk& NextChunk(std::size_t bytes);

    std::vector<Chunk> m_chunks; // those holding bytes first, then those kept empty
    std::size_t m_holding = 0;   // chunks holding bytes
};

} // namespace exchange
