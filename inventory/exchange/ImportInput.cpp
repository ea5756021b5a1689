#include "ImportInput.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace exchange
{

namespace
{

// The line breaks in [from, to), and where the last lies (left as it was when there is
// none). A long span (a chunk, an account of an export with a line per item) is counted
// sixteen bytes at a time, each byte of a register counting up to 255 blocks, and its last
// break found from its end; a short one (a row of CSV) is searched for its few.
std::uint64_t CountLineBreaks(const char* from, const char* to, const char** last)
{
    std::uint64_t count = 0;
    const char* at = from;
    if (to - at < 256) {
        while (const void* found = std::memchr(at, '\n', static_cast<std::size_t>(to - at))) {
            ++count;
            *last = static_cast<const char*>(found);
            at = *last + 1;
        }
        return count;
    }
#ifdef __SSE2__
    const __m128i lineBreak = _mm_set1_epi8('\n');
    while (to - at >= 16) {
        const auto blocks = std::min<std::ptrdiff_t>((to - at) / 16, 255);
        __m128i counts = _mm_setzero_si128();
        for (std::ptrdiff_t b = 0; b < blocks; ++b, at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(bytes, lineBreak)); // a match is -1
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    }
#endif
    for (; at < to; ++at)
        count += *at == '\n' ? 1 : 0;
    if (count != 0)
        *last =
            static_cast<const char*>(::memrchr(from, '\n', static_cast<std::size_t>(to - from)));
    return count;
}

} // namespace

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
        m_regularFile = ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode);
        m_fileBytes = m_regularFile ? static_cast<std::uint64_t>(info.st_size) : 0;
        if (m_regularFile && static_cast<std::uint64_t>(info.st_size) < m_chunkBytes)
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
    if (!m_markPlaced && m_mark >= m_chunkStart && m_mark < m_chunkStart + m_end) {
        m_markPlace = PlaceTo(static_cast<std::size_t>(m_mark - m_chunkStart));
        m_markPlaced = true;
    }
    m_at = m_end;
    Place();
    m_linesBefore = m_placedLines;
    m_lineStart = m_placedLineStart;
    m_chunkStart += m_end;
    m_at = m_end = 0;
    m_placedTo = 0;
    // A regular file is read at the offset the chunk stands for, so that a reader may skip.
    const std::size_t wanted = m_smallRead ? std::min(m_chunkBytes, kSmallReadBytes) : m_chunkBytes;
    m_smallRead = false;
    for (;;) {
        const ssize_t got =
            m_regularFile ? ::pread(m_fd, m_chunk.get(), wanted, static_cast<off_t>(m_chunkStart))
                          : ::read(m_fd, m_chunk.get(), wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw ReadFailed{errno};
        m_end = static_cast<std::size_t>(got);
        return got > 0;
    }
}

bool ImportInput::OpenCopy(const ImportInput& other)
{
    if (!other.m_regularFile || other.m_fd < 0) {
        errno = ENOTSUP;
        return false;
    }
    m_fd = ::fcntl(other.m_fd, F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    m_regularFile = true;
    m_fileBytes = other.m_fileBytes;
    m_chunkBytes = other.m_chunkBytes;
    try {
        m_chunk.reset(new char[m_chunkBytes]);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return false;
    }
    return true;
}

void ImportInput::SkipTo(std::uint64_t offset, InputPlace place)
{
    m_chunkStart = offset;
    m_at = m_end = 0;
    m_linesBefore = place.line - 1;
    m_lineStart = offset - (place.column - 1);
    m_placedTo = 0;
    m_placedLines = m_linesBefore;
    m_placedLineStart = m_lineStart;
    m_mark = offset;
    m_markPlaced = true;
    m_markPlace = place;
    m_smallRead = true;
}

InputPlace ImportInput::Place() const
{
    return PlaceTo(m_at);
}

InputPlace ImportInput::MarkedPlace() const
{
    if (m_markPlaced)
        return m_markPlace;
    return PlaceTo(static_cast<std::size_t>(m_mark - m_chunkStart));
}

InputPlace ImportInput::PlaceTo(std::size_t to) const
{
    if (m_placedTo > to) { // not asked in order: counted again from the chunk's start
        m_placedTo = 0;
        m_placedLines = m_linesBefore;
        m_placedLineStart = m_lineStart;
    }
    const char* const chunk = m_chunk.get();
    const char* lastBreak = nullptr;
    m_placedLines += CountLineBreaks(chunk + m_placedTo, chunk + to, &lastBreak);
    if (lastBreak)
        m_placedLineStart = m_chunkStart + static_cast<std::uint64_t>(lastBreak + 1 - chunk);
    m_placedTo = to;
    return {m_placedLines + 1, m_chunkStart + to - m_placedLineStart + 1};
}

std::string InputPlace::Text() const
{
    std::string text = "line " + std::to_string(line);
    if (column != 0)
        text += ", column " + std::to_string(column);
    return text;
}

} // namespace exchange
