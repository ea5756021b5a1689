#pragma once

#include "CException.h"
#include "CString.h"
#include "VantryArray.h"
#include "VantryDefExport.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class ReplacementFile;

// A data file written an account at a time from records in the file's layout (what
// Acct::Serialize stores), as an import makes them, without a table that holds them all:
// into a new file beside the one it replaces, with the count of accounts, and any count a
// record learns only at its end, put in its place at the end. Nothing of it is seen under the
// file's name before the commit; a writer that goes without one leaves the previous file byte for
// byte. Not installed: the programs built with the library write imports through it.
class VANTRYDEF_API DataFileWriter
{
public:
    explicit DataFileWriter(CString path);
    ~DataFileWriter();
    DataFileWriter(const DataFileWriter&) = delete;
    DataFileWriter& operator=(const DataFileWriter&) = delete;

    // Makes the new file and writes its head; FALSE, saying nothing, when it cannot be made
    // (a save through the table then says why, as ever).
    BOOL Open();
    // Where the next account's record goes, after those before it. Throws CFileException.
    CArchive& Records();
    // An account's record is written whole, with its items, or its end is.
    void AccountWritten(long long items)
    {
        ++m_accounts;
        m_items += items;
    }
    // A part of an account's record is written, with these items, and more of it follows.
    void PartWritten(long long items) { m_items += items; }
    // A record written as it is read learns the count of its characters, or of a
    // character's items, at its end: CountLater is told just before the count is written
    // (as 0), Counted when it is known, and the commit puts it in that place.
    enum Count { kCharacters, kItems };
    void CountLater(Count count);
    void Counted(Count count, int value);
    // Lets what was written go and begins a new file, as Open does; one that cannot be made
    // is a failure that the commit tells.
    void Restart();
    // A write to Records() failed: nothing more is written, and the commit says why.
    void Failed(const CFileException& error);
    BOOL HasFailed() const { return m_failed ? TRUE : FALSE; }

    // Puts the file in place of path, keeping the file it replaces as SaveDataKeepingBackup
    // keeps it; answers as that does, saying why not on a failure (a write that failed
    // before too), and the previous file stays as it was.
    int CommitKeepingBackup(const VantryArray::SaveWithoutBackup& withoutBackup);

private:
    BOOL Open(CFileException& error);
    // The count of accounts in its place, and the file in place of path; 0 after saying why not.
    int Commit();
    // A count written at offset. Throws CFileException.
    void PutCount(std::uint64_t offset, int value);

    CString m_path;
    std::unique_ptr<ReplacementFile> m_out;
    std::unique_ptr<CArchive> m_records;
    int m_accounts = 0;
    long long m_items = 0;
    std::uint64_t m_countAt[2] = {}; // where each count told of by CountLater goes
    struct PlacedCount {
        std::uint64_t offset;
        int value;
    };
    std::vector<PlacedCount> m_laterCounts;
    std::unique_ptr<CFileException> m_failed;
    // What the file replaced held, counted beside the writing from the first Open on where
    // the commit will ask (a save that thins the backups must not have lost half the items):
    // counted at the commit, a large file's read would come after all the writing.
    struct ReplacedCount;
    std::unique_ptr<ReplacedCount> m_replaced;
};
