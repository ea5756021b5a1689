#pragma once

#include "ChunkSink.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <vector>

namespace cli
{

// Output held back until the command knows it may go: a data file found damaged at its end
// prints nothing. The rows' writer fills the chunks held (ChunkSink), so holding them copies
// nothing.
class HeldOutput final : public std::streambuf, public exchange::ChunkSink
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;

    char* EmptyChunk(std::size_t* size) override;
    void FilledChunk(char* chunk, std::size_t used) override;
    // Lets go of everything held.
    void Clear();
    // Writes everything held to out, in the order it came; false when out failed.
    bool SendTo(std::ostream& out) const;

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize count) override;
    int_type overflow(int_type ch) override;

private:
    struct Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t used = 0;
        std::size_t size = 0;
    };
    std::vector<Chunk> m_held;
    std::unique_ptr<char[]> m_lent; // the chunk EmptyChunk gave out last
};

} // namespace cli
