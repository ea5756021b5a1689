#pragma once

#include "Backups.h"
#include "BesideWork.h"
#include "CString.h"

#include <functional>
#include <optional>
#include <vector>

// What backups hold ("   3 accounts, 5 characters, 12 items", or "   damaged"), read on a
// thread of its own one backup after the other, so that a list of large backups shows at
// once and fills in as they are read. What was read is kept for as long as the program
// runs, for a backup whose file is unchanged.
class BackupContents
{
public:
    // Called on the thread that made this object, for each backup of the list not yet known.
    using Told = std::function<void(std::size_t index, const CString& contents)>;

    BackupContents(std::vector<backups::Entry> entries, Told told);
    // Stops after the backup being read; nothing is told from then on.
    ~BackupContents();
    BackupContents(const BackupContents&) = delete;
    BackupContents& operator=(const BackupContents&) = delete;

    // What the backup holds, if it was read before, its file has not changed since (nor its
    // permissions) and it can still be opened.
    static std::optional<CString> Known(const backups::Entry& entry);
    // Reads the backup (quietly: a damaged one is said so in its text).
    static CString Read(const backups::Entry& entry);

private:
    void ReadAll(const std::vector<backups::Entry>& entries, const Told& told);

    // A result already on its way is not told once this object is gone.
    BesideWork m_reader;
};
