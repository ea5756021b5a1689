#include "Writing.h"

#include "Backups.h"
#include "PathNames.h"
#include "ReadCommands.h"

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

namespace cli
{

int LockForWriting(OpenInventory& file, std::ostream& err)
{
    const std::string& dataFile = file.Path();
    struct stat folder {
    };
    if (::stat(FolderOf(dataFile).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        err << "hoardwell: " << FolderOf(dataFile) << ": no such folder\n";
        return kBadInput;
    }
    // The lock is the one a running Hoardwell holds on the file, whatever name leads to it.
    const InstanceLock::Outcome outcome = file.Lock();
    if (outcome == InstanceLock::Outcome::heldElsewhere) {
        err << "hoardwell: " << dataFile
            << " is in use by a running Hoardwell; leave it and try again\n";
        return kLocked;
    }
    if (outcome != InstanceLock::Outcome::held) {
        err << "hoardwell: the lock beside " << dataFile
            << " cannot be used: " << file.LockFile().Reason() << "\n";
        return kLocked;
    }
    return kDone;
}

int LoadForChange(OpenInventory& file, bool create, std::ostream& err)
{
    if (::access(file.Path().c_str(), F_OK) == 0)
        return LoadForReading(file.Path(), file.Accounts(), err) ? kDone : kBadInput;
    // No file: an empty inventory, made on the disk as the first start of Hoardwin makes it.
    if (!create || file.Load().complete)
        return kDone;
    err << "hoardwell: " << file.LoadProblem().Bytes() << "\n";
    return kBadInput;
}

int SaveWritten(OpenInventory& file, const WriteOptions& options, std::ostream& err,
                DataFileWriter* written)
{
    OpenInventory::Answers answers;
    // The lock was held since before the read: no other writer had the file meanwhile.
    answers.replaceChanged = [] { return true; };
    // No one is asked: without a backup the file is written only when the options say so.
    answers.withoutBackup = [&](const CString& reason) {
        if (!options.withoutBackup)
            err << "hoardwell: no backup of " << file.Path() << " can be kept in \""
                << backups::kFolderName << "\": " << reason.Bytes()
                << " (--no-backup writes it all the same)\n";
        return options.withoutBackup;
    };
    const OpenInventory::Saved saved = file.Save(answers, written);
    if (saved == OpenInventory::Saved::lockLost) {
        err << "hoardwell: " << file.Path() << " was not written: " << file.Reason() << "\n";
        return kLocked;
    }
    if (saved != OpenInventory::Saved::saved) {
        err << "hoardwell: " << file.Path() << " was not written\n";
        return kBadInput;
    }
    return kDone;
}

} // namespace cli
