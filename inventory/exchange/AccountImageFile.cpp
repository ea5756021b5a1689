#include "AccountImageFile.h"

#include "AlignedPages.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace exchange
{

AccountImageFile::AccountImageFile(std::size_t bytes)
    : m_mapped(bytes >= kMappedFrom),
      m_bytes(m_mapped ? static_cast<char*>(MapAlignedPages(bytes, alignedpages::kPage, false))
                       : new char[std::max<std::size_t>(bytes, 1)]),
      m_room(bytes)
{
}

AccountImageFile::~AccountImageFile()
{
    if (m_mapped)
        UnmapAlignedPages(m_bytes, m_room, alignedpages::kPage);
    else
        delete[] m_bytes;
}

UINT AccountImageFile::Read(void* buffer, UINT count)
{
    const std::size_t got = std::min<std::size_t>(count, m_written - m_read);
    std::memcpy(buffer, m_bytes + m_read, got);
    m_read += got;
    if (m_mapped && (m_read - m_givenBack >= kStepBytes || m_read == m_written)) {
        GiveBackPages(m_bytes + m_givenBack, m_read - m_givenBack);
        m_givenBack = m_read / alignedpages::kPage * alignedpages::kPage;
    }
    return static_cast<UINT>(got);
}

void AccountImageFile::Write(const void* buffer, UINT count)
{
    if (count > m_room - m_written)
        throw std::bad_alloc();
    // The pages are taken a step ahead of the writing, each step in one call: all at once
    // they would stand beside what is read while it is written.
    if (m_mapped && m_written + count > m_taken) {
        const std::size_t next =
            std::min(m_room, std::max(m_written + count, m_taken + kStepBytes));
        TakePagesForWriting(m_bytes + m_taken, next - m_taken);
        m_taken = next;
    }
    std::memcpy(m_bytes + m_written, buffer, count);
    m_written += count;
}

} // namespace exchange
