/*
 * One stat call fills a stamp, and comparing two stamps field by field tells whether the path
 * still leads to the same unchanged file.
 */
#include "FileStamp.h"

#include <sys/stat.h>

FileStamp FileStamp::Of(const CString& path)
{
    FileStamp stamp;
    struct stat info {
    };
    // Any failure, not only a missing file, returns the stamp with exists false.
    if (::stat(path.GetString(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return stamp;
}

bool FileStamp::operator==(const FileStamp& other) const
{
    // Two absent files compare equal; an absent and a present one differ.
    if (!exists || !other.exists)
        return exists == other.exists;
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedSeconds == other.modifiedSeconds &&
           modifiedNanoseconds == other.modifiedNanoseconds;
}
