/*
 * Sets a damaged file aside under a free name beside it, leaving the original in place.
 * KeepDamagedFile tries a hard link first and, where linking fails for another reason than a taken
 * name, a copy synced to the disk. An empty result means nothing was kept.
 */
#include "DamagedFileBackup.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Copies without ever replacing an existing file; false when anything goes wrong.
bool CopyToNewFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char buffer[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || ::write(out, buffer, static_cast<size_t>(got)) != got) {
            ok = false;
            break;
        }
    }
    // Synced and closed even after a failed write: ok stands last so that it cannot skip either
    // call.
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok)
        ::unlink(to.c_str());
    return ok;
}

bool Exists(const std::string& path)
{
    struct stat info {
    };
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

bool IsRegularFile(const std::string& path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string KeepDamagedFile(const std::string& path)
{
    if (!IsRegularFile(path))
        return {};
    const std::string base = path + ".damaged";
    for (int number = 0; number < 1000; ++number) {
        // For a.dat the names run a.dat.damaged, a.dat.damaged.1 and on to a.dat.damaged.999.
        const std::string name = number == 0 ? base : base + "." + std::to_string(number);
        if (Exists(name))
            continue;
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        // Another process took the name after the check above, so the next number is tried.
        if (errno == EEXIST)
            continue;
        if (CopyToNewFile(path, name))
            return name;
        return {};
    }
    return {};
}
