/*
 * Bytes are read through one reused buffer, with enough kept about passed chunks to give the
 * position of the next byte. Open must succeed before anything is read: it sizes the buffer and
 * fills it with at least three bytes, or the whole input if shorter. Refill then replaces the
 * buffer's content once it is used up.
 */
#include "ImportInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange
{

ImportInput::ImportInput(std::size_t chunkBytes) : m_chunkBytes(chunkBytes > 0 ? chunkBytes : 1) {}

ImportInput::~ImportInput()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ImportInput::Open(const std::string& path, bool filesOnly)
{
    // O_NONBLOCK makes opening a pipe that has no writer return at once instead of waiting.
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (filesOnly ? O_NONBLOCK : 0));
    if (m_fd < 0)
        return false;
    if (filesOnly) {
        struct stat info {
        };
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            errno = ENOTSUP;
            return false;
        }
    }
    try {
        // A small file takes a buffer of its own size. The byte-order mark is looked for in
        // the first three bytes, however a pipe delivers them.
        struct stat info {
        };
        if (::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode) &&
            static_cast<std::uint64_t>(info.st_size) < m_chunkBytes)
            m_chunkBytes = static_cast<std::size_t>(info.st_size) + 1;
        m_chunkBytes = std::max<std::size_t>(m_chunkBytes, 3);
        m_chunk.reset(new char[m_chunkBytes]);
        // A read may return fewer bytes than asked for, so it is repeated until three are there or
        // the input ends.
        while (m_end < 3) {
            const ssize_t got = ::read(m_fd, m_chunk.get() + m_end, m_chunkBytes - m_end);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return false;
            if (got == 0)
                break;
            m_end += static_cast<std::size_t>(got);
        }
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    // The line start moves along with the position, so the first byte after the mark is still
    // column 1.
    if (m_end >= 3 && std::memcmp(m_chunk.get(), "\xEF\xBB\xBF", 3) == 0)
        m_at = m_lineStart = 3;
    return true;
}

bool ImportInput::Refill()
{
    if (m_fd < 0)
        return false;
    // The chunk read so far is passed: its line breaks are counted once, here.
    const char* const end = m_chunk.get() + m_end;
    for (const char* at = m_chunk.get(); at < end;) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
        if (!found)
            break;
        at = static_cast<const char*>(found) + 1;
        ++m_linesBefore;
        m_lineStart = m_chunkStart + static_cast<std::uint64_t>(at - m_chunk.get());
    }
    // Moved only after the loop above, which needs the old chunk's offset to place the line start.
    m_chunkStart += m_end;
    m_at = m_end = 0;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_chunk.get(), m_chunkBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadFailed{errno};
        // At the end this is zero, leaving the buffer empty, so a later Peek reads again and
        // answers kEnd.
        m_end = static_cast<std::size_t>(got);
        return got > 0;
    }
}

std::string ImportInput::Where() const
{
    std::uint64_t line = m_linesBefore + 1;
    std::uint64_t lineStart = m_lineStart;
    // Only the passed part of the current chunk is scanned, and no member changes, so Refill still
    // counts these breaks once. With a chunk at offset 100, a break at index 4 and m_at 7, the
    // line starts at 105 and the column is 3.
    for (std::size_t i = 0; i < m_at; ++i) {
        if (m_chunk[i] == '\n') {
            ++line;
            lineStart = m_chunkStart + i + 1;
        }
    }
    const std::uint64_t column = m_chunkStart + m_at - lineStart + 1;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace exchange
