#include "ExportFile.h"

#include "AccountSource.h"
#include "Backups.h"
#include "DataFileName.h"
#include "FormatTable.h"
#include "InstanceLock.h"
#include "PathNames.h"
#include "ReplacementFile.h"
#include "VantryArray.h"
#include "WriteBehindFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sys/stat.h>

namespace exchange
{

namespace
{

bool SameFile(const struct stat& file, const std::string& other)
{
    struct stat info {
    };
    return ::stat(other.c_str(), &info) == 0 && info.st_dev == file.st_dev &&
           info.st_ino == file.st_ino;
}

// Whether two names name one place, whether or not a file is there: the same name in one
// folder, by whatever path it is reached.
bool SameName(const std::string& one, const std::string& other)
{
    struct stat folder {
    }, otherFolder{};
    return BaseNameOf(one) == BaseNameOf(other) && ::stat(FolderOf(one).c_str(), &folder) == 0 &&
           ::stat(FolderOf(other).c_str(), &otherFolder) == 0 &&
           folder.st_dev == otherFolder.st_dev && folder.st_ino == otherFolder.st_ino;
}

// Into a pipe or a device there is no file to put in place: the bytes go as they are written.
bool IsStream(const std::string& path)
{
    struct stat existing {
    };
    return ::stat(path.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
           !S_ISDIR(existing.st_mode);
}

// A new file beside path, written by `write` (false when the output did not take every
// byte) through a thread of its own, and put in path's place once mayTakePlace says so.
// False, with why in *reason, when the file could not be made, written or put in place;
// false with nothing said when it may not take the place: it then goes unnamed.
bool WriteReplacing(const std::string& path, const std::function<bool(std::ostream&)>& write,
                    const std::function<bool()>& mayTakePlace, std::string* reason)
{
    ReplacementFile file{CString(path)};
    CFileException openError;
    if (!file.Open(&openError)) {
        *reason = openError.GetReason().Bytes();
        return false;
    }
    WriteBehindFile output(file.File());
    std::ostream out(&output);
    if (!write(out) || !out.flush()) {
        *reason = output.Error() ? std::strerror(output.Error()) : "the writing stopped";
        return false;
    }
    if (!mayTakePlace())
        return false;
    try {
        file.Commit();
    } catch (const CFileException& error) {
        *reason = error.GetReason().Bytes();
        return false;
    }
    return true;
}

// Into a pipe or a device, such as a shell's process substitution: written as it goes,
// since there is no file to put in place.
bool ExportToStream(AccountSource& accounts, const std::string& format, const std::string& path,
                    std::string* reason)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary);
    const bool written = out && WriteInventory(accounts, format, out) && out.flush();
    if (!written)
        *reason = errno ? std::strerror(errno) : "the writing stopped";
    return written;
}

} // namespace

std::string WhyNotExportTo(const std::string& path, const std::string& dataFile)
{
    // The lock is refused by its name too: made by an export, it would be no running
    // copy's, and replaced, the running copy's lock would keep nobody away.
    const std::string lock = InstanceLock::PathFor(dataFile);
    const char* const isTheLock =
        "it is the lock that keeps other copies of Hoardwell away from the inventory";
    if (SameName(path, lock))
        return isTheLock;
    struct stat target {
    };
    if (::stat(path.c_str(), &target) != 0)
        return {}; // a new file
    if (SameFile(target, lock))
        return isTheLock;
    if (SameFile(target, dataFile))
        return "it is the inventory's data file";
    if (SameFile(target, FolderOf(dataFile) + "/" + kRecoveryFileName))
        return "it holds the inventory's unsaved work";
    for (const backups::Entry& backup : backups::List(CString(dataFile))) {
        if (SameFile(target, backup.path))
            return "it is a backup of the inventory";
    }
    return {};
}

bool ExportToFile(VantryArray& table, const std::string& format, const std::string& path,
                  const std::string& dataFile, std::string* reason)
{
    TableAccounts accounts(table);
    return ExportToFile(
        accounts, [] { return true; }, format, path, dataFile, reason);
}

bool ExportToFile(AccountSource& accounts, const std::function<bool()>& complete,
                  const std::string& format, const std::string& path, const std::string& dataFile,
                  std::string* reason)
{
    *reason = WhyNotExportTo(path, dataFile);
    if (!reason->empty())
        return false;
    if (IsStream(path)) {
        // A stream takes bytes that cannot be taken back: nothing goes to it before every
        // account has come, and only when they may.
        for (int index = 0; accounts.Account(index); ++index) {
        }
        if (!complete())
            return false;
        return ExportToStream(accounts, format, path, reason);
    }
    return WriteReplacing(
        path, [&](std::ostream& out) { return WriteInventory(accounts, format, out); }, complete,
        reason);
}

StoredExport::Outcome ExportStoredToFile(const std::string& dataFile, const std::string& format,
                                         const std::string& path, VantryArray::StoredCounts* read,
                                         std::string* reason)
{
    *reason = WhyNotExportTo(path, dataFile);
    if (!reason->empty())
        return StoredExport::failed;
    if (IsStream(path))
        return StoredExport::notTried;
    const Format* chosen = FormatNamed(format);
    StoredExport exporting(dataFile, chosen ? *chosen : Formats().front());
    StoredExport::Outcome outcome = StoredExport::failed; // until it is written
    const bool placed = WriteReplacing(
        path,
        [&](std::ostream& out) {
            outcome = exporting.Write(out);
            return outcome != StoredExport::failed;
        },
        [&] { return outcome == StoredExport::written; }, reason);
    *read = exporting.Read();
    if (placed)
        return StoredExport::written;
    // Written whole but not put in place: the commit failed, and *reason says why.
    return outcome == StoredExport::written ? StoredExport::failed : outcome;
}

} // namespace exchange
