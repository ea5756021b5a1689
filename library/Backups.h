#pragma once

#include "CString.h"
#include "VantryDefExport.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// Earlier versions of a data file, kept in the folder "backups" beside it (beside the file
// itself: a name's links are followed) under the name of the file with the time of the save that
// replaced them ("vantry-2026-12-17_09-30-00.dat", then "_02", "_03"... for later saves of
// that second, which sort after it). Every save through the library keeps one. A name tells the
// time of its save; backups are ordered, and their days told, by when their contents were made,
// as their files tell it (the time they were last written), not by their names: a name can lie,
// as after a clock that was set ahead, and such a name changes nothing of later ones.
namespace backups
{

VANTRYDEF_API extern const char kFolderName[]; // "backups"
constexpr int kNewestKept = 10;
constexpr int kDaysKept = 14;

struct Entry {
    std::string path;
    std::string name;
    std::time_t when = 0;      // local time, from the name
    int sequence = 1;          // 2, 3... for the later saves of the same second ("_02")
    std::int64_t madeNs = 0;   // when the contents were made: the file's time, in nanoseconds
    bool madeInFuture = false; // made at a time still to come: by a clock set ahead
};

// The backups folder of a data file: beside the file its name leads to.
VANTRYDEF_API std::string FolderFor(const CString& dataFile);

// The backups of a data file, newest first by when they were made. Those made at a time
// still to come were made by a clock set ahead, before any made since it was put right:
// they come last.
VANTRYDEF_API std::vector<Entry> List(const CString& dataFile);

// Keeps the current contents of the data file (links followed) as a new backup: a hard
// link to it, or a copy where the folder takes no link. Answers the backup's path, or an
// empty string and why in *reason. Nothing to keep (no file, or an empty one) answers an
// empty string with an empty reason.
VANTRYDEF_API std::string Keep(const CString& dataFile, std::string* reason);
// Keep, always by a copy: for a file that no save is about to replace, which another
// program could go on writing in place (and so into a linked backup).
VANTRYDEF_API std::string KeepCopy(const CString& dataFile, std::string* reason);

// Moves another file of the data file's (such as unsaved work the user did not take back)
// into the backups under a backup's name of the present time. Answers its new path, or an
// empty string and why in *reason.
VANTRYDEF_API std::string MoveIn(const CString& dataFile, const CString& file, std::string* reason);

// The backups that the rule lets go: all but the 10 newest and the newest of each of the
// 14 latest days with a save (by their files' times), and never the one at `justMade`, which the
// save that asks has just kept. `newestFirst` as List gives them.
VANTRYDEF_API std::vector<Entry> ToRemove(const std::vector<Entry>& newestFirst,
                                          const std::string& justMade);

// Removes what ToRemove names; what cannot be removed stays.
VANTRYDEF_API void Prune(const CString& dataFile, const std::string& justMade);

// The clock that names backups; an empty one restores the system's. For tests.
VANTRYDEF_API void SetClock(std::function<std::time_t()> clock);
// Makes every hard link fail as on a file system without them. For tests.
VANTRYDEF_API void SetLinksFail(bool fail);

} // namespace backups
