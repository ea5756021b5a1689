#include "Backups.h"

#include "PathNames.h"
#include "ReplacementFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace backups
{

const char kFolderName[] = "backups";

namespace
{

// Two digits of sequence: a hundredth save in one second takes the next second's name.
constexpr int kMaxSequence = 99;
constexpr size_t kCopyBuffer = 1 << 20;

std::function<std::time_t()>& Clock()
{
    static std::function<std::time_t()> clock;
    return clock;
}

bool& LinksFail()
{
    static bool fail = false;
    return fail;
}

std::time_t Now()
{
    return Clock() ? Clock()() : std::time(nullptr);
}

// "vantry.dat" gives "vantry" and ".dat".
std::pair<std::string, std::string> StemAndExtension(const std::string& path)
{
    const std::string base = BaseNameOf(path);
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return {base, ""};
    return {base.substr(0, dot), base.substr(dot)};
}

std::string NameFor(const std::string& dataFile, std::time_t when, int sequence)
{
    const auto [stem, extension] = StemAndExtension(dataFile);
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    std::string name = stem + "-" + stamp;
    // "_02" sorts after the name without a sequence ('_' comes after '.') and, being two
    // digits wide, "_10" after "_09".
    if (sequence > 1) {
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "_%02d", sequence);
        name += suffix;
    }
    return name + extension;
}

bool ParseNumber(const std::string& text, size_t at, size_t digits, int* value)
{
    if (at + digits > text.size())
        return false;
    int number = 0;
    for (size_t i = at; i < at + digits; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
    }
    *value = number;
    return true;
}

// Reads the time and the sequence back from a backup's name; false for other names.
bool ParseName(const std::string& name, const std::string& stem, const std::string& extension,
               Entry* entry)
{
    const std::string prefix = stem + "-";
    if (name.size() < prefix.size() + 19 + extension.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        return false;
    const size_t at = prefix.size();
    std::tm local{};
    int parts[6];
    const size_t offsets[6] = {0, 5, 8, 11, 14, 17};
    const size_t widths[6] = {4, 2, 2, 2, 2, 2};
    const char separators[] = "--_--";
    for (int i = 0; i < 6; ++i) {
        if (!ParseNumber(name, at + offsets[i], widths[i], &parts[i]))
            return false;
        if (i < 5 && name[at + offsets[i] + widths[i]] != separators[i])
            return false;
    }
    const std::string rest = name.substr(at + 19, name.size() - extension.size() - at - 19);
    int sequence = 1;
    if (!rest.empty()) {
        // "-2" is how earlier versions named the later saves of a second.
        if ((rest[0] != '_' && rest[0] != '-') || rest.size() < 2 || rest.size() > 5 ||
            !ParseNumber(rest, 1, rest.size() - 1, &sequence) || sequence < 2)
            return false;
    }
    local.tm_year = parts[0] - 1900;
    local.tm_mon = parts[1] - 1;
    local.tm_mday = parts[2];
    local.tm_hour = parts[3];
    local.tm_min = parts[4];
    local.tm_sec = parts[5];
    local.tm_isdst = -1;
    entry->name = name;
    entry->when = std::mktime(&local);
    entry->sequence = sequence;
    return true;
}

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
}

// Copies the file to a new name; false with errno set when it cannot.
bool CopyTo(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    std::vector<char> buffer(kCopyBuffer);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
        if (!ok)
            break;
    }
    ok = ok && ::fsync(out) == 0;
    const int error = errno;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) {
        ::unlink(to.c_str());
        errno = error ? error : EIO;
    }
    return ok;
}

} // namespace

std::string FolderFor(const CString& dataFile)
{
    return FolderOf(ReplacementFile::TargetOf(dataFile).Bytes()) + "/" + kFolderName;
}

std::vector<Entry> List(const CString& dataFile)
{
    std::vector<Entry> entries;
    const std::string folder = FolderFor(dataFile);
    const auto [stem, extension] = StemAndExtension(ReplacementFile::TargetOf(dataFile).Bytes());
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return entries;
    // The system's clock, which stamps the files (not the one that names them), read to
    // the nanosecond with a second of leeway: time() can lag a file's stamp by a second.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t future =
        (static_cast<std::int64_t>(now.tv_sec) + 1) * 1000000000 + now.tv_nsec;
    while (const dirent* found = ::readdir(dir)) {
        Entry entry;
        if (ParseName(found->d_name, stem, extension, &entry)) {
            entry.path = folder + "/" + entry.name;
            struct stat info {
            };
            if (::stat(entry.path.c_str(), &info) == 0)
                entry.madeNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                               info.st_mtim.tv_nsec;
            entry.madeInFuture = entry.madeNs > future;
            entries.push_back(entry);
        }
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::make_tuple(!a.madeInFuture, a.madeNs, a.when, a.sequence, a.name) >
               std::make_tuple(!b.madeInFuture, b.madeNs, b.when, b.sequence, b.name);
    });
    return entries;
}

namespace
{

// Puts a file into the backups folder under the first free name that sorts after every
// backup's name: of the present time, or of the latest time a name holds when a clock set
// ahead made it; never a name that a removed backup left free before kept ones. `place`
// makes the file at the name given, or answers false with errno set (EEXIST: the name is
// taken).
std::string PlaceUnderFreeName(const CString& dataFile, std::string* reason,
                               const std::function<bool(const std::string& path)>& place)
{
    const std::string folder = FolderFor(dataFile);
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
        *reason = std::strerror(errno);
        return {};
    }
    // The name tells the time of the save, whatever a kept name says; among the names of
    // its second it comes after every one kept, so that none freed by the rule is used again.
    std::time_t when = Now();
    int sequence = 1;
    for (const Entry& kept : List(dataFile)) {
        if (kept.when == when && kept.sequence >= sequence)
            sequence = kept.sequence + 1;
    }
    for (int attempt = 0; attempt < kMaxSequence; ++attempt, ++sequence) {
        if (sequence > kMaxSequence) {
            ++when;
            sequence = 1;
        }
        const std::string path =
            folder + "/" + NameFor(ReplacementFile::TargetOf(dataFile).Bytes(), when, sequence);
        if (place(path)) {
            SyncFolder(folder);
            return path;
        }
        if (errno != EEXIST) {
            *reason = std::strerror(errno);
            return {};
        }
    }
    *reason = "every name for this second is taken";
    return {};
}

} // namespace

namespace
{

std::string KeepBy(const CString& dataFile, std::string* reason, bool mayLink)
{
    reason->clear();
    const CString replaced = ReplacementFile::TargetOf(dataFile);
    struct stat info {
    };
    if (::stat(replaced.GetString(), &info) != 0) {
        if (errno != ENOENT)
            *reason = std::strerror(errno);
        return {};
    }
    if (!S_ISREG(info.st_mode) || info.st_size == 0)
        return {};
    return PlaceUnderFreeName(dataFile, reason, [&](const std::string& path) {
        // A link costs nothing and keeps the replaced file's bytes once the save puts the
        // new file in its place; where the folder takes none, a copy does.
        if (mayLink && !LinksFail()) {
            if (::link(replaced.GetString(), path.c_str()) == 0)
                return true;
            if (errno == EEXIST)
                return false;
        }
        return CopyTo(replaced.Bytes(), path, info.st_mode);
    });
}

} // namespace

std::string Keep(const CString& dataFile, std::string* reason)
{
    return KeepBy(dataFile, reason, true);
}

std::string KeepCopy(const CString& dataFile, std::string* reason)
{
    return KeepBy(dataFile, reason, false);
}

std::string MoveIn(const CString& dataFile, const CString& file, std::string* reason)
{
    reason->clear();
    return PlaceUnderFreeName(dataFile, reason, [&](const std::string& path) {
        return ::renameat2(AT_FDCWD, file.GetString(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) ==
               0;
    });
}

std::vector<Entry> ToRemove(const std::vector<Entry>& newestFirst, const std::string& justMade)
{
    std::vector<Entry> removed;
    std::set<std::tuple<int, int, int>> days;
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const Entry& entry = newestFirst[i];
        // The day its contents were made, as its file tells it: a name may lie.
        const std::time_t made = static_cast<std::time_t>(entry.madeNs / 1000000000);
        std::tm local{};
        localtime_r(&made, &local);
        const auto day = std::make_tuple(local.tm_year, local.tm_mon, local.tm_mday);
        // The first seen of a day is its newest.
        const bool newestOfItsDay =
            days.size() < static_cast<size_t>(kDaysKept) && days.insert(day).second;
        if (i >= static_cast<size_t>(kNewestKept) && !newestOfItsDay && entry.path != justMade)
            removed.push_back(entry);
    }
    return removed;
}

void Prune(const CString& dataFile, const std::string& justMade)
{
    for (const Entry& entry : ToRemove(List(dataFile), justMade))
        (void)::unlink(entry.path.c_str());
}

void SetClock(std::function<std::time_t()> clock)
{
    Clock() = std::move(clock);
}

void SetLinksFail(bool fail)
{
    LinksFail() = fail;
}

} // namespace backups
