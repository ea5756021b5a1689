#pragma once

#include "CString.h"
#include "FileStamp.h"
#include "VantryArray.h"

#include <cstdint>
#include <functional>

class CArchive;

// What the table's save and the account-by-account writer of the data file share: the
// file's head, how it is written, how a failure is said, and the backup kept of the file
// a save replaces. Not installed.
namespace datafile
{

extern const char kCannotWrite[];
// A vacant slot is written as an empty account: a name of no bytes and no characters.
constexpr unsigned kVacantRecordBytes = 5;

// The fixed text a data file begins with, before its count of accounts.
CString HeaderText();
// What follows the stored accounts in a file written here: vacant account records only.
bool OnlyVacantRecordsLeft(CArchive& ar);
// Where the count of accounts lies in a data file: right after the head.
std::uint64_t CountOffset();
// The buffer a data file of about `bytes` is written through.
int FileBufferFor(std::uint64_t bytes);
// "Cannot write file vantry.dat: No space left on device", told to the user. A message
// that cannot even be put together for lack of memory is left unsaid.
void SayWhyNot(const char* what, const CString& path, const CString& reason) noexcept;

// Writes the file at path by `write` (1 when it is in place, 0 after saying why not), first
// keeping the file it replaces among the backups (see VantryArray::SaveDataKeepingBackup).
// `known` is the file as the writer last read it, with `knownItems`; a file that is not that
// one is counted from its backup before any backup goes. `itemsWritten` tells how many items
// the new file holds.
int WriteKeepingBackup(const CString& path, const VantryArray::SaveWithoutBackup& withoutBackup,
                       const FileStamp& known, long long knownItems,
                       const std::function<int()>& write,
                       const std::function<long long()>& itemsWritten);

} // namespace datafile
