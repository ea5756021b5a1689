/*
 * Keeps a file's contents in a string with one position shared by reads and writes, which stays
 * between 0 and the length.
 */
#include "CMemFile.h"

#include <algorithm>
#include <cstring>

UINT CMemFile::Read(void* buffer, UINT count)
{
    const std::size_t got = std::min<std::size_t>(count, m_bytes.size() - m_position);
    std::memcpy(buffer, m_bytes.data() + m_position, got);
    m_position += got;
    return static_cast<UINT>(got);
}

void CMemFile::Write(const void* buffer, UINT count)
{
    const char* bytes = static_cast<const char*>(buffer);
    // With 10 bytes held and the position at 8, writing 5 replaces the last 2 and leaves 13.
    if (m_position == m_bytes.size())
        m_bytes.append(bytes, count);
    else
        m_bytes.replace(m_position, std::min<std::size_t>(count, m_bytes.size() - m_position),
                        bytes, count);
    m_position += count;
}

void CMemFile::Close()
{
    Abort();
}

void CMemFile::Abort()
{
    std::string().swap(m_bytes);
    m_position = 0;
}
