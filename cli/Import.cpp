#include "Import.h"

#include "Backups.h"
#include "FormatTable.h"
#include "ImportFormats.h"
#include "InstanceLock.h"
#include "PathNames.h"
#include "ReadCommands.h"
#include "VantryArray.h"

#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace cli
{

namespace
{

void Report(const std::string& input, const exchange::ImportProblems& problems, std::ostream& err)
{
    for (const std::string& problem : problems.Listed())
        err << "hoardwell: " << input << ": " << problem << "\n";
    if (problems.NotListed() > 0)
        err << "hoardwell: " << input << ": and " << problems.NotListed() << " more problem(s)\n";
    err << "hoardwell: nothing was written\n";
}

} // namespace

int Import(const std::string& dataFile, const ImportOptions& options, std::ostream& out,
           std::ostream& err)
{
    std::string format = options.format;
    if (format.empty())
        format = exchange::ImportFormatOf(options.input);
    if (format.empty()) {
        std::vector<std::string> choices;
        for (const std::string& name : exchange::FormatNames(true))
            choices.push_back("--format " + name);
        err << "hoardwell: say " << exchange::InWords(choices) << " for " << options.input << "\n";
        return kUsage;
    }
    exchange::ImportedInventory imported;
    exchange::ImportProblems problems;
    if (!imported.Read(options.input, format, problems)) {
        Report(options.input, problems, err);
        return kBadInput;
    }

    // The lock is the one a running Hoardwell holds on the file, whatever name leads to it.
    InstanceLock lock;
    if (!options.dryRun) {
        struct stat folder {
        };
        if (::stat(FolderOf(dataFile).c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
            err << "hoardwell: " << FolderOf(dataFile) << ": no such folder\n";
            return kBadInput;
        }
        const InstanceLock::Outcome outcome = lock.Acquire(dataFile);
        if (outcome == InstanceLock::Outcome::heldElsewhere) {
            err << "hoardwell: " << dataFile
                << " is in use by a running Hoardwell; leave it and try again\n";
            return kLocked;
        }
        if (outcome != InstanceLock::Outcome::held) {
            err << "hoardwell: the lock beside " << dataFile << " cannot be used: " << lock.Reason()
                << "\n";
            return kLocked;
        }
    }
    const std::string& path = dataFile;

    if (options.merge) {
        VantryArray current;
        if (::access(path.c_str(), F_OK) == 0 && !LoadForReading(path, current, err))
            return kBadInput;
        if (!imported.MergeAfter(current, problems)) {
            Report(options.input, problems, err);
            return kBadInput;
        }
    }
    if (options.dryRun) {
        out << "would write " << imported.Counts() << " ("
            << (options.merge ? "merged" : "replaced") << "); nothing was written\n";
        return kDone;
    }
    const std::string counts = imported.Counts();
    VantryArray table;
    if (!imported.Build(table, problems)) {
        Report(options.input, problems, err);
        return kBadInput;
    }
    // No one is asked: without a backup the file is written only when the options say so.
    const auto saveWithoutBackup = [&](const CString& reason) {
        if (!options.withoutBackup)
            err << "hoardwell: no backup of " << dataFile << " can be kept in \""
                << backups::kFolderName << "\": " << reason.Bytes()
                << " (--no-backup writes it all the same)\n";
        return options.withoutBackup;
    };
    if (table.SaveDataKeepingBackup(path.c_str(), saveWithoutBackup) != 1) {
        err << "hoardwell: " << dataFile << " was not written\n";
        return kBadInput;
    }
    out << "wrote " << counts << "\n";
    return kDone;
}

} // namespace cli
