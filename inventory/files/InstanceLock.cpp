#include "InstanceLock.h"

#include "PathNames.h"
#include "ReplacementFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A copy that is ending deletes the file while it still holds the lock. A copy that
// opened the old file just before may take the lock on it a moment later, so it checks
// that the name still leads to the file it locked, and otherwise starts over.
bool NameStillLeadsTo(int descriptor, const std::string& path)
{
    struct stat held {
    }, named{};
    return ::fstat(descriptor, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

constexpr int kAttempts = 20;

} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Outcome InstanceLock::Unusable(std::string reason)
{
    m_reason = std::move(reason);
    return Outcome::unusable;
}

std::string InstanceLock::PathFor(const std::string& dataFile)
{
    // Beside the file the name leads to.
    return FolderOf(ReplacementFile::TargetOf(CString(dataFile)).Bytes()) + "/" + kFileName;
}

InstanceLock::Outcome InstanceLock::Acquire(const std::string& dataFile)
{
    if (IsHeld())
        return Outcome::held;
    m_dataFile = dataFile;
    m_path = PathFor(dataFile);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Never O_TRUNC and never O_EXCL: the file may belong to a running copy.
        const int descriptor =
            ::open(m_path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (descriptor < 0) {
            if (errno == ELOOP)
                return Unusable("it is a symbolic link");
            return Unusable(std::strerror(errno));
        }
        struct stat info {
        };
        if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(descriptor);
            return Unusable("it is not a regular file");
        }
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(descriptor);
            if (error == EWOULDBLOCK)
                return Outcome::heldElsewhere;
            return Unusable(std::strerror(error));
        }
        if (NameStillLeadsTo(descriptor, m_path)) {
            m_descriptor = descriptor;
            // The same file may be another copy's under another name, beside its own lock.
            if (HoldDataFile() == Outcome::heldElsewhere) {
                Release(); // this temp.flg is nobody else's: it goes as at an end
                return Outcome::heldElsewhere;
            }
            return Outcome::held;
        }
        ::close(descriptor);
    }
    return Outcome::heldElsewhere;
}

InstanceLock::Outcome InstanceLock::Confirm()
{
    if (IsHeld() && NameStillLeadsTo(m_descriptor, m_path))
        return Outcome::held;
    if (IsHeld()) {
        ::close(m_descriptor); // a lock on a file nobody can find keeps nobody away
        m_descriptor = -1;
        if (m_dataDescriptor >= 0)
            ::close(m_dataDescriptor);
        m_dataDescriptor = -1;
    }
    return Acquire(m_dataFile);
}

InstanceLock::Outcome InstanceLock::HoldDataFile()
{
    if (!IsHeld())
        return Outcome::unusable;
    struct stat held {
    }, named{};
    if (m_dataDescriptor >= 0 && ::fstat(m_dataDescriptor, &held) == 0 &&
        ::stat(m_dataFile.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
        return Outcome::held; // the name still leads to the file locked
    const int descriptor = ::open(m_dataFile.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info {
    };
    if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (descriptor >= 0)
            ::close(descriptor);
        return Outcome::held; // nothing to lock yet: the load or the save makes it
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        // Read only, the file may refuse no lock but another's; anything else is no reason
        // to keep the user from the file that temp.flg already guards.
        return error == EWOULDBLOCK ? Outcome::heldElsewhere : Outcome::held;
    }
    if (m_dataDescriptor >= 0)
        ::close(m_dataDescriptor); // the file that the name led to before a save
    m_dataDescriptor = descriptor;
    return Outcome::held;
}

void InstanceLock::Release()
{
    if (!IsHeld())
        return;
    if (NameStillLeadsTo(m_descriptor, m_path))
        ::unlink(m_path.c_str());
    if (m_dataDescriptor >= 0)
        ::close(m_dataDescriptor);
    m_dataDescriptor = -1;
    ::close(m_descriptor);
    m_descriptor = -1;
}
