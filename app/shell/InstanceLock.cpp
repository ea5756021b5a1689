#include "InstanceLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A copy that is ending deletes the file while it still holds the lock. A copy that
// opened the old file just before may take the lock on it a moment later, so it checks
// that the name still leads to the file it locked, and otherwise starts over.
bool NameStillLeadsTo(int descriptor)
{
    struct stat held {
    }, named{};
    return ::fstat(descriptor, &held) == 0 && ::stat(InstanceLock::kFileName, &named) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

constexpr int kAttempts = 20;

} // namespace

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire()
{
    if (IsHeld())
        return true;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Never O_TRUNC and never O_EXCL: the file may belong to a running copy.
        const int descriptor = ::open(kFileName, O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (descriptor < 0)
            return false;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return false;
        }
        if (NameStillLeadsTo(descriptor)) {
            m_descriptor = descriptor;
            return true;
        }
        ::close(descriptor);
    }
    return false;
}

void InstanceLock::Release()
{
    if (!IsHeld())
        return;
    ::unlink(kFileName);
    ::close(m_descriptor);
    m_descriptor = -1;
}
