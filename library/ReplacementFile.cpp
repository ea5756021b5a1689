#include "ReplacementFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

CString FolderOf(const CString& path)
{
    const std::string& bytes = path.Bytes();
    const size_t slash = bytes.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? CString("/") : CString(bytes.substr(0, slash));
}

// Writing goes through a link to the file it names, as an ordinary open would.
CString ResolveLink(const CString& path)
{
    struct stat info {
    };
    if (::lstat(path, &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (!::realpath(path, resolved))
        return path;
    return resolved;
}

mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolder(const CString& folder)
{
    const int descriptor = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        // The rename has happened; a folder that cannot be synced still holds the new file.
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

ReplacementFile::ReplacementFile(CString path) : m_target(ResolveLink(path)) {}

ReplacementFile::~ReplacementFile()
{
    if (!m_bCommitted && !m_temporary.IsEmpty()) {
        m_file.Abort();
        ::unlink(m_temporary);
    }
}

BOOL ReplacementFile::Open()
{
    struct stat existing {
    };
    const bool exists = ::stat(m_target, &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(m_target, W_OK) != 0))
        return FALSE;

    std::string pattern = m_target.Bytes() + ".XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return FALSE;
    m_temporary = CString(pattern);
    // mkstemp makes the file private; it takes the mode the file it replaces had.
    ::fchmod(descriptor, exists ? (existing.st_mode & 07777) : NewFileMode());
    m_file.Attach(descriptor, m_temporary);
    return TRUE;
}

void ReplacementFile::Commit()
{
    m_file.Flush();
    m_file.Close();
    if (::rename(m_temporary, m_target) != 0)
        throw CFileException(CFileException::CauseFromErrno(errno), errno, m_target);
    m_bCommitted = true;
    SyncFolder(FolderOf(m_target));
}
