#include "WriteBehindFile.h"

#include "CException.h"
#include "CFile.h"

#include <cerrno>

namespace exchange
{

namespace
{

template <typename T> std::vector<T> RoomFor(std::size_t count)
{
    std::vector<T> room;
    room.reserve(count);
    return room;
}

} // namespace

WriteBehindFile::WriteBehindFile(CFile& file)
    : m_file(file), m_chunks(RoomFor<std::unique_ptr<char[]>>(kChunks)),
      m_free(RoomFor<char*>(kChunks)), m_queue(RoomFor<Filled>(kChunks)),
      m_writer([this] { WriteQueued(); })
{
}

WriteBehindFile::~WriteBehindFile()
{
    sync();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

int WriteBehindFile::Error() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_error;
}

char* WriteBehindFile::EmptyChunk(std::size_t* size)
{
    HandOverPutArea();
    *size = kChunkBytes;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_free.empty() && m_chunks.size() < kChunks) {
        m_chunks.emplace_back(new char[kChunkBytes]);
        return m_chunks.back().get();
    }
    m_changed.wait(lock, [this] { return !m_free.empty(); });
    char* chunk = m_free.back();
    m_free.pop_back();
    return chunk;
}

void WriteBehindFile::FilledChunk(char* chunk, std::size_t used)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (used == 0 || m_error != 0)
            m_free.push_back(chunk);
        else
            m_queue.push_back({chunk, used});
    }
    m_changed.notify_all();
}

int WriteBehindFile::overflow(int byte)
{
    HandOverPutArea();
    if (Error() != 0)
        return traits_type::eof();
    std::size_t size = 0;
    char* chunk = EmptyChunk(&size);
    setp(chunk, chunk + size);
    if (byte != traits_type::eof()) {
        *pptr() = static_cast<char>(byte);
        pbump(1);
    }
    return traits_type::not_eof(byte);
}

int WriteBehindFile::sync()
{
    HandOverPutArea();
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_queue.empty() && !m_writing; });
    return m_error == 0 ? 0 : -1;
}

void WriteBehindFile::HandOverPutArea()
{
    if (!pbase())
        return;
    char* chunk = pbase();
    const auto used = static_cast<std::size_t>(pptr() - pbase());
    setp(nullptr, nullptr);
    FilledChunk(chunk, used);
}

void WriteBehindFile::WriteQueued()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_stopping; });
        if (m_queue.empty())
            return;
        const Filled next = m_queue.front();
        m_queue.erase(m_queue.begin());
        m_writing = true;
        const bool write = m_error == 0;
        lock.unlock();
        int error = 0;
        if (write) {
            try {
                m_file.Write(next.chunk, static_cast<UINT>(next.used));
            } catch (const CFileException& failed) {
                error = failed.m_lOsError ? failed.m_lOsError : EIO;
            }
        }
        lock.lock();
        if (m_error == 0)
            m_error = error;
        m_free.push_back(next.chunk);
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace exchange
