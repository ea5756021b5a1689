#include "ReplacementFile.h"

#include "PathNames.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char kTemporaryInfix[] = ".saving-";
constexpr size_t kRandomLength = 6;
constexpr int kMaxLinkHops = 40; // as the system's own limit
constexpr int kNameAttempts = 100;

// Writing goes through a link to the file it names, as an ordinary open would, also when
// that file does not exist yet. A loop is left as a link, which the open then refuses.
CString FollowLinks(const CString& path)
{
    std::string current = path.Bytes();
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {
        };
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            break;
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size())
            break;
        target.resize(static_cast<size_t>(length));
        current = target[0] == '/' ? target : FolderOf(current) + "/" + target;
    }
    return CString(current);
}

// Six characters that no other process picks, from the system's random source.
std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomLength];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        std::random_device device;
        for (unsigned char& byte : bytes)
            byte = static_cast<unsigned char>(device());
    }
    std::string suffix;
    for (unsigned char byte : bytes)
        suffix += kLetters[byte % (sizeof kLetters - 1)];
    return suffix;
}

// The file under the name is the one the descriptor holds.
bool NameLeadsTo(int folder, const char* name, int descriptor)
{
    struct stat held {
    }, named{};
    return ::fstat(descriptor, &held) == 0 &&
           ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool HoldLock(int descriptor)
{
    return ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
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

CString ReplacementFile::TargetOf(const CString& path)
{
    return FollowLinks(path);
}

ReplacementFile::ReplacementFile(CString path)
    : m_target(FollowLinks(path)), m_folder(FolderOf(m_target.Bytes()))
{
}

ReplacementFile::~ReplacementFile()
{
    // The name goes while the lock is still held, so no other saver can take it first.
    if (!m_bCommitted && !m_temporary.IsEmpty())
        ::unlink(m_temporary);
    m_file.Abort();
}

BOOL ReplacementFile::Open(CFileException* error)
{
    struct stat existing {
    };
    const bool exists = ::stat(m_target, &existing) == 0;
    int refusal = 0;
    if (!exists && errno != ENOENT)
        refusal = errno; // a loop of links, a folder that cannot be searched
    else if (exists && ::access(m_target, W_OK) != 0)
        refusal = errno;
    if (refusal || (exists && !S_ISREG(existing.st_mode))) {
        *error = CFileException(refusal ? CFileException::CauseFromErrno(refusal)
                                        : CFileException::notRegularFile,
                                refusal, m_target);
        return FALSE;
    }

    RemoveLeftovers(m_folder);
    if (!OpenUnnamed(m_folder) && !OpenNamed(error))
        return FALSE;
    if (exists) {
        // The new file keeps the owner, group and mode of the file it replaces, as far as
        // this process may give them (a change of owner clears set-id bits, so it comes
        // first). A new file takes the mode that the creating open gave it.
        if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
            if (::fchown(m_file.Handle(), existing.st_uid, existing.st_gid) != 0)
                (void)!::fchown(m_file.Handle(), static_cast<uid_t>(-1), existing.st_gid);
        }
        ::fchmod(m_file.Handle(), existing.st_mode & 07777);
    }
    m_file.WriteBehind(); // the commit's flush then waits for the last few mebibytes only
    return TRUE;
}

BOOL ReplacementFile::OpenUnnamed(const CString& folder)
{
    // Not every file system has unnamed files, and without /proc one cannot be named.
    const int descriptor = ::open(folder, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return FALSE;
    struct stat named {
    };
    const std::string procPath = "/proc/self/fd/" + std::to_string(descriptor);
    if (::lstat(procPath.c_str(), &named) != 0 || !HoldLock(descriptor)) {
        ::close(descriptor);
        return FALSE;
    }
    m_bUnnamed = true;
    m_file.Attach(descriptor, m_target);
    return TRUE;
}

BOOL ReplacementFile::OpenNamed(CFileException* error)
{
    const int folderDescriptor = ::open(m_folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int lastError = errno;
    for (int attempt = 0; folderDescriptor >= 0 && attempt < kNameAttempts; ++attempt) {
        // Everything that takes memory comes before the file exists, so that the
        // destructor can always remove it.
        const std::string name = m_target.Bytes() + kTemporaryInfix + RandomSuffix();
        CString named(name);
        const std::string baseName = BaseNameOf(name);
        const int descriptor =
            ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0) {
            lastError = errno;
            if (errno == EEXIST)
                continue;
            break;
        }
        // Another save's clean-up may have taken the name between its making and the lock:
        // then that save removes it, and this one starts over under another name.
        if (HoldLock(descriptor) && NameLeadsTo(folderDescriptor, baseName.c_str(), descriptor)) {
            ::close(folderDescriptor);
            swap(m_temporary, named);
            m_file.Attach(descriptor, m_temporary);
            return TRUE;
        }
        ::close(descriptor);
        lastError = EEXIST;
    }
    if (folderDescriptor >= 0)
        ::close(folderDescriptor);
    *error = CFileException(CFileException::CauseFromErrno(lastError), lastError, m_target);
    return FALSE;
}

// Removes names "<file>.saving-XXXXXX" that a process killed at the wrong moment left:
// those whose file no live writer locks.
void ReplacementFile::RemoveLeftovers(const CString& folder) const
{
    const std::string prefix = BaseNameOf(m_target.Bytes()) + kTemporaryInfix;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder), ::closedir);
    if (!listing)
        return;
    const int folderDescriptor = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        const char* name = entry->d_name;
        if (std::strlen(name) != prefix.size() + kRandomLength ||
            std::strncmp(name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const int descriptor =
            ::openat(folderDescriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        if (HoldLock(descriptor) && NameLeadsTo(folderDescriptor, name, descriptor))
            ::unlinkat(folderDescriptor, name, 0);
        ::close(descriptor);
    }
}

void ReplacementFile::NameUnnamedFile()
{
    const std::string procPath = "/proc/self/fd/" + std::to_string(m_file.Handle());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        CString name(m_target.Bytes() + kTemporaryInfix + RandomSuffix());
        if (::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0) {
            swap(m_temporary, name);
            return;
        }
        if (errno != EEXIST)
            ThrowFor(errno);
    }
    ThrowFor(EEXIST);
}

void ReplacementFile::Commit()
{
    m_file.Flush();
    if (m_bUnnamed)
        NameUnnamedFile();
    // Renamed while still open and locked, so no clean-up can take the name before.
    if (::rename(m_temporary, m_target) != 0)
        ThrowFor(errno);
    m_bCommitted = true;
    m_file.Abort(); // everything is on the disk already
    SyncFolder(m_folder);
}

void ReplacementFile::ThrowFor(int osError) const
{
    throw CFileException(CFileException::CauseFromErrno(osError), osError, m_target);
}
