#pragma once

#include <cstddef>

namespace exchange
{

// A stream buffer that takes whole chunks of bytes: an OutputBuffer over a stream whose
// buffer is one fills the chunks the sink hands out and gives them back full, so that the
// bytes are written where they will go out from, with no copy between. While a chunk is
// out, nothing else is given to the stream: it would go out before the chunk's bytes.
class ChunkSink
{
public:
    virtual ~ChunkSink() = default;
    // An empty chunk to fill, of *size bytes. What the stream was given before goes first.
    virtual char* EmptyChunk(std::size_t* size) = 0;
    // A chunk EmptyChunk gave, handed back with its first `used` bytes to go out.
    virtual void FilledChunk(char* chunk, std::size_t used) = 0;
};

} // namespace exchange
