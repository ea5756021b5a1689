/*
 * Sets a damaged data file aside under a free name and words the load's problem for the user.
 * KeepDamagedFile tries numbered names in turn, first with a hard link, then with CopyToNewFile
 * when linking fails for a reason other than a taken name.
 */
#include "DamagedFileBackup.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Copies without ever replacing an existing file; answers 0, or the error that stopped it.
int CopyToNewFile(const std::string& from, const std::string& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    // O_EXCL makes the open fail if the name appeared meanwhile; 0600 leaves the copy to its
    // owner.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        // Saved first, since close may change errno.
        const int error = errno;
        ::close(in);
        return error;
    }
    char buffer[1 << 16];
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0 || ::write(out, buffer, static_cast<size_t>(got)) != got) {
            error = errno ? errno : EIO;
            break;
        }
    }
    if (::fsync(out) != 0 && error == 0)
        error = errno;
    // Some file systems report a failed write only at close; the first error found is the one
    // kept.
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        ::unlink(to.c_str());
    return error;
}

bool Exists(const std::string& path)
{
    struct stat info {
    };
    // lstat looks at the name itself, so even a link leading nowhere counts as taken.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

CString ReadProblem(const char* fileName, const VantryArray& table)
{
    CString text;
    if (table.GetLoadProblem() == VantryArray::loadUnreadable)
        text.Format("\"%s\" could not be read: %s.", fileName,
                    table.GetLoadProblemReason().GetString());
    else
        text.Format("\"%s\" could not be read completely: %d account(s) were read.", fileName,
                    table.GetCount());
    return text;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string KeepDamagedFile(const std::string& path, std::string* reason)
{
    std::string ignored;
    std::string& why = reason ? *reason : ignored;
    if (!IsRegularFile(path)) {
        why = "it is not a regular file";
        return {};
    }
    const std::string base = path + ".damaged";
    for (int number = 0; number < 1000; ++number) {
        const std::string name = number == 0 ? base : base + "." + std::to_string(number);
        if (Exists(name))
            continue;
        // The link shares the file's bytes, so it keeps them only if path is later replaced by a
        // new file, not rewritten in place.
        if (::linkat(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return name;
        // The name was taken after Exists looked, so the next number is tried.
        if (errno == EEXIST)
            continue;
        const int error = CopyToNewFile(path, name);
        if (error == 0)
            return name;
        // A failed copy ends the search; no further number is tried.
        why = std::strerror(error);
        return {};
    }
    why = "every name for it up to \"" + base + ".999\" is taken";
    return {};
}
