#pragma once

#include "OpenInventory.h"

#include <iosfwd>
#include <string>

// How the tool's writing commands (import and the edits) take, read and write the data
// file, through the open inventory that Hoardwin uses too: the lock first, so that nothing
// writes between the read and the save, and the file replaced kept among the backups.
namespace cli
{

struct WriteOptions {
    bool dryRun = false;        // say what would change and write nothing
    bool withoutBackup = false; // write even when no backup of the data file can be kept
};

// Takes the lock of the data file; kDone, or the exit status after saying why not.
int LockForWriting(OpenInventory& file, std::ostream& err);
// Reads the data file for a change: a missing one is an empty inventory (created, unless
// `create` is false), a damaged one is refused. kDone, or the exit status.
int LoadForChange(OpenInventory& file, bool create, std::ostream& err);
// Writes the table, or the file written instead of it; kDone, or the exit status after
// saying why not.
int SaveWritten(OpenInventory& file, const WriteOptions& options, std::ostream& err,
                DataFileWriter* written = nullptr);

} // namespace cli
