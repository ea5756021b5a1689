#pragma once

#include "ChunkSink.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <streambuf>
#include <thread>
#include <vector>

class CFile;

namespace exchange
{

// An output stream's bytes written to a CFile by a thread of their own, while the stream's
// writer goes on making the next: an export then costs about its formatting or its
// writing, whichever is longer, not both. The bytes wait in a few chunks of a mebibyte,
// so memory stays the same at any size. The first failed write keeps the system's reason
// and ends the stream; what comes after it is not written.
class WriteBehindFile : public std::streambuf, public ChunkSink
{
public:
    static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    static constexpr std::size_t kChunks = 4;

    explicit WriteBehindFile(CFile& file);
    // Waits for what was handed over to be written (or given up after a failure).
    ~WriteBehindFile() override;
    WriteBehindFile(const WriteBehindFile&) = delete;
    WriteBehindFile& operator=(const WriteBehindFile&) = delete;

    // The errno of the first failed write, 0 while none failed.
    int Error() const;

    char* EmptyChunk(std::size_t* size) override;
    void FilledChunk(char* chunk, std::size_t used) override;

protected:
    int overflow(int byte) override;
    // Returns once every byte given so far is written; -1 when a write failed.
    int sync() override;

private:
    struct Filled {
        char* chunk;
        std::size_t used;
    };

    void WriteQueued();
    // Hands the stream's own chunk over, if it holds bytes.
    void HandOverPutArea();

    CFile& m_file;
    // Room for every chunk is made at the start: handing one back (from a destructor too)
    // then never allocates.
    std::vector<std::unique_ptr<char[]>> m_chunks; // made as they are first needed
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<char*> m_free;
    std::vector<Filled> m_queue; // the oldest first
    bool m_writing = false;      // the thread holds a chunk it took from the queue
    bool m_stopping = false;
    int m_error = 0;
    std::thread m_writer;
};

} // namespace exchange
