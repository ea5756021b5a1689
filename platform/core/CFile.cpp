/*
 * Wraps a POSIX descriptor that the object owns from Attach, called directly or by Open, until
 * Close or Abort. m_hFile is -1 while nothing is held, which makes a repeated Close or Abort do
 * nothing. Failed system calls after opening go through ThrowOsError, which adds the stored file
 * name; interrupted reads and writes are repeated instead. Write also feeds the byte counters that
 * decide when to ask for early write-back.
 */
#include "CFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A file still open here is closed without a report, so callers that must learn of a failing close
// call Close first.
CFile::~CFile()
{
    Abort();
}

BOOL CFile::Open(const char* fileName, UINT openFlags, CFileException* error)
{
    Abort();
    // Without O_NONBLOCK, opening a pipe with no partner would wait here, before the fstat check
    // below could refuse it.
    int flags = O_CLOEXEC | O_NONBLOCK;
    if (openFlags & modeReadWrite)
        flags |= O_RDWR;
    else if (openFlags & modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (openFlags & modeCreateNew)
        flags |= O_CREAT | O_EXCL;
    else if (openFlags & modeCreate)
        flags |= (openFlags & modeNoTruncate) ? O_CREAT : (O_CREAT | O_TRUNC);

    int descriptor;
    do {
        descriptor = ::open(fileName, flags, 0666);
    } while (descriptor < 0 && errno == EINTR);

    if (descriptor < 0) {
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(errno), errno, fileName);
        return FALSE;
    }
    struct stat info {
    };
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        if (error)
            *error = CFileException(CFileException::notRegularFile, 0, fileName);
        return FALSE;
    }
    // Reads and writes of a regular file wait for the disk as usual.
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    Attach(descriptor, fileName);
    return TRUE;
}

void CFile::Attach(int descriptor, const CString& fileName)
{
    Abort();
    m_hFile = descriptor;
    m_strFileName = fileName;
    m_written = m_writtenBack = 0;
}

UINT CFile::Read(void* buffer, UINT count)
{
    for (;;) {
        const ssize_t got = ::read(m_hFile, buffer, count);
        if (got >= 0)
            return static_cast<UINT>(got);
        if (errno != EINTR)
            ThrowOsError(errno);
    }
}

void CFile::Write(const void* buffer, UINT count)
{
    const char* next = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t put = ::write(m_hFile, next, count);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            ThrowOsError(errno);
        }
        // Zero bytes taken for a non-zero count is reported as a full disk; otherwise the loop
        // would spin without progress.
        if (put == 0)
            ThrowOsError(ENOSPC);
        next += put;
        count -= static_cast<UINT>(put);
    }
    if (m_writeBehind)
        StartWriteBack(static_cast<UINT>(next - static_cast<const char*>(buffer)));
}

void CFile::StartWriteBack(UINT written)
{
    // With writes of 3 MiB, the third brings the unrequested part to 9 MiB, past the 8 MiB
    // threshold, so bytes 0 to 9 MiB are requested and counting resumes from there. The counters
    // serve as file offsets, hence the need to write from the start.
    constexpr std::uint64_t kWriteBackBytes = std::uint64_t{8} << 20;
    m_written += written;
    if (m_written - m_writtenBack < kWriteBackBytes)
        return;
    // Only a request: where the file system ignores it, the flush does all the work.
    (void)::sync_file_range(m_hFile, static_cast<off_t>(m_writtenBack),
                            static_cast<off_t>(m_written - m_writtenBack), SYNC_FILE_RANGE_WRITE);
    m_writtenBack = m_written;
}

void CFile::Flush()
{
    if (::fsync(m_hFile) != 0)
        ThrowOsError(errno);
}

void CFile::Close()
{
    if (m_hFile < 0)
        return;
    // The member is cleared before close() so that a throw leaves the object closed. A later Abort
    // would otherwise close the same number again, which may by then belong to another file.
    const int descriptor = m_hFile;
    m_hFile = -1;
    // The descriptor is gone after close() even when it reports an error, so no retry.
    if (::close(descriptor) != 0 && errno != EINTR)
        ThrowOsError(errno);
}

void CFile::Abort()
{
    if (m_hFile >= 0) {
        ::close(m_hFile);
        m_hFile = -1;
    }
}

std::uint64_t CFile::GetLength() const
{
    struct stat info {
    };
    if (::fstat(m_hFile, &info) != 0)
        ThrowOsError(errno);
    return static_cast<std::uint64_t>(info.st_size);
}

std::uint64_t CFile::GetPosition() const
{
    const off_t at = ::lseek(m_hFile, 0, SEEK_CUR);
    if (at < 0)
        ThrowOsError(errno);
    return static_cast<std::uint64_t>(at);
}

void CFile::ThrowOsError(int osError) const
{
    throw CFileException(CFileException::CauseFromErrno(osError), osError, m_strFileName);
}
