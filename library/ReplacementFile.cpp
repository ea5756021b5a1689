#include "ReplacementFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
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

const char kTemporaryInfix[] = ".saving-";

ReplacementFile::ReplacementFile(CString path) : m_target(ResolveLink(path)) {}

ReplacementFile::~ReplacementFile()
{
    m_file.Abort();
    if (!m_bCommitted && !m_temporary.IsEmpty())
        ::unlink(m_temporary);
}

BOOL ReplacementFile::Open()
{
    struct stat existing {
    };
    const bool exists = ::stat(m_target, &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || ::access(m_target, W_OK) != 0))
        return FALSE;

    const CString folder = FolderOf(m_target);
    RemoveLeftovers(folder);
    if (!OpenUnnamed(folder) && !OpenNamed())
        return FALSE;
    // The new file takes the mode the file it replaces had.
    ::fchmod(m_file.Handle(), exists ? (existing.st_mode & 07777) : NewFileMode());
    return TRUE;
}

BOOL ReplacementFile::OpenUnnamed(const CString& folder)
{
    const int descriptor = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return FALSE; // not every file system has unnamed files
    m_bUnnamed = true;
    m_file.Attach(descriptor, m_target);
    return TRUE;
}

BOOL ReplacementFile::OpenNamed()
{
    std::string pattern = m_target.Bytes() + kTemporaryInfix + "XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0)
        return FALSE;
    m_temporary = CString(pattern);
    m_file.Attach(descriptor, m_temporary);
    return TRUE;
}

// Removes names "<file>.saving-XXXXXX" that a process killed at the wrong moment left.
void ReplacementFile::RemoveLeftovers(const CString& folder) const
{
    DIR* listing = ::opendir(folder);
    if (!listing)
        return;
    const std::string target = m_target.Bytes();
    const std::string base =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    const std::string prefix = base + kTemporaryInfix;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            ::unlinkat(::dirfd(listing), name.c_str(), 0);
    }
    ::closedir(listing);
}

void ReplacementFile::Commit()
{
    m_file.Flush();
    if (m_bUnnamed) {
        // Give the complete, unnamed file a name beside the target, for the rename.
        const std::string procPath = "/proc/self/fd/" + std::to_string(m_file.Handle());
        for (int attempt = 0; m_temporary.IsEmpty(); ++attempt) {
            std::string name = m_target.Bytes() + kTemporaryInfix + "XXXXXX";
            static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
            for (size_t i = name.size() - 6; i < name.size(); ++i)
                name[i] = kLetters[static_cast<unsigned>(std::rand()) % 36];
            if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) ==
                0)
                m_temporary = CString(name);
            else if (errno != EEXIST || attempt > 100)
                throw CFileException(CFileException::CauseFromErrno(errno), errno, m_target);
        }
    }
    m_file.Close();
    if (::rename(m_temporary, m_target) != 0)
        throw CFileException(CFileException::CauseFromErrno(errno), errno, m_target);
    m_bCommitted = true;
    SyncFolder(FolderOf(m_target));
}
