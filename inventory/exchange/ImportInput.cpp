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
    if (m_end >= 3 && std::memcmp(m_chunk.get(), "\xEF\xBB\xBF", 3) == 0)
        m_at = m_lineStart = m_placedLineStart = 3;
    return true;
}

bool ImportInput::Refill()
{
    if (m_fd < 0)
        return false;
    // The chunk read so far is passed: its line breaks are counted once, from where Place()
    // last counted to.
    m_at = m_end;
    Place();
    m_linesBefore = m_placedLines;
    m_lineStart = m_placedLineStart;
    m_chunkStart += m_end;
    m_at = m_end = 0;
    m_placedTo = 0;
    for (;;) {
        const ssize_t got = ::read(m_fd, m_chunk.get(), m_chunkBytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadFailed{errno};
        m_end = static_cast<std::size_t>(got);
        return got > 0;
    }
}

InputPlace ImportInput::Place() const
{
    if (m_placedTo > m_at) { // not asked in order: counted again from the chunk's start
        m_placedTo = 0;
        m_placedLines = m_linesBefore;
        m_placedLineStart = m_lineStart;
    }
    const char* const chunk = m_chunk.get();
    for (const char* at = chunk + m_placedTo; at < chunk + m_at;) {
        const void* found = std::memchr(at, '\n', static_cast<std::size_t>(chunk + m_at - at));
        if (!found)
            break;
        at = static_cast<const char*>(found) + 1;
        ++m_placedLines;
        m_placedLineStart = m_chunkStart + static_cast<std::uint64_t>(at - chunk);
    }
    m_placedTo = m_at;
    return {m_placedLines + 1, m_chunkStart + m_at - m_placedLineStart + 1};
}

std::string InputPlace::Text() const
{
    std::string text = "line " + std::to_string(line);
    if (column != 0)
        text += ", column " + std::to_string(column);
    return text;
}

} // namespace exchange
