#pragma once

#include "Acct.h"
#include "CException.h"
#include "CString.h"
#include "FileStamp.h"
#include "StoredWalk.h"
#include "VantryDefExport.h"

#include <functional>
#include <memory>
#include <vector>

// The whole inventory: the table of all accounts. Its slots point to account objects that
// the table owns and that never move while it lives: growing copies pointers, and a
// deletion moves account contents from one object to another. Vacant slots point to empty
// accounts, never to nothing.
class VANTRYDEF_API VantryArray
{
public:
    // The stored account count a data file may hold.
    static constexpr int kMaxStoredAccounts = 255;

    VantryArray();
    ~VantryArray();
    VantryArray(const VantryArray&) = delete;
    VantryArray& operator=(const VantryArray&) = delete;

    // Null outside 0 ... capacity-1; an empty account at or after GetCount().
    Acct* operator[](int index);
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return static_cast<int>(m_slots.size()); }
    // The capacity of a new table once that many accounts were added to it.
    static int CapacityAfterAdding(int accounts);

    // Appends a copy of *acct; 0 when the table could not take it.
    int Add(Acct* acct);
    // The first account whose name equals name ignoring case, or null.
    Acct* Search(CString name);
    // The first account holding a character of that name ignoring case, or null.
    Acct* CharExists(const char* name);
    int DeleteAcct(int index);

    // Gives back the vacant slots from capacity on, as a growth that is undone. Answers 0 and
    // changes nothing when one of them is used or capacity is below the table's first
    // three slots.
    int ReleaseSlots(int capacity);
    // Exchanges the inventories of the two tables: accounts, counts and capacities, so that
    // each writes the file the other would have written. Account contents move, nothing is
    // copied; each table keeps its account objects (a pointer into it reaches the contents
    // now in that slot) except those of slots beyond its new capacity. When memory runs out
    // it says "No enough memory.", answers 0 and changes nothing. The data file last read or
    // written stays each table's own.
    int ExchangeWith(VantryArray& other);

    // What kept the last LoadData from reading the whole file.
    enum LoadProblem {
        loadComplete,   // nothing: the file was read completely
        loadIncomplete, // damaged contents, memory that ran out, or a read that failed
        loadUnreadable, // the file could not be opened, or is not a regular file
    };

    // Reads the data file into a table that holds no accounts yet. Answers 1 when the file
    // was read completely (a missing or empty file counts as a complete read of nothing)
    // and 0 otherwise: when it could not be read, when a record is damaged, and when the
    // header, the account count or what follows the accounts is not what this library
    // writes. The table then holds the accounts read completely, GetCount() says how many
    // and GetLoadProblem() says what happened. A missing file is created empty (through a
    // link that leads nowhere, at the link's target); an existing file is never created
    // anew or cut short.
    int LoadData(CString path);
    LoadProblem GetLoadProblem() const { return m_loadProblem; }
    // Told, while LoadData reads a file, after each account: how many were read so far and
    // how many the file holds. Empty by default.
    void SetLoadProgress(std::function<void(int read, int stored)> report)
    {
        m_loadProgress = std::move(report);
    }
    // Told, while LoadData reads a file that changed as it was read, before the accounts
    // read so far go and the file is read again (on LoadData's thread, as the progress is).
    void SetLoadRestart(std::function<void()> restart) { m_loadRestart = std::move(restart); }
    // The system's reason after loadUnreadable or a failed read ("Permission denied").
    CString GetLoadProblemReason() const;

    // Writes the whole table to a new file beside path and puts it in place of path only
    // when it is complete and on the disk; a link at path keeps leading to the new file.
    // Answers 1 when the file is in place; on any failure, and for more accounts than the
    // file can hold, it says so with the reason, the previous file stays as it was, and it
    // answers 0.
    int SaveData(CString path);
    // Whether to save without a backup, given why none can be kept: the front end asks its
    // user, or refuses. The library asks nobody.
    using SaveWithoutBackup = std::function<bool(const CString& reason)>;
    // SaveData that first keeps the file it replaces in the folder "backups" beside it
    // (see Backups.h); when that fails, withoutBackup decides whether to save all the same
    // (answering 0, with nothing written, when it says no). After the save, backups that the
    // keeping rule lets go are removed, unless the table holds less than half the items of
    // the file it replaced. The program's writers save through this.
    int SaveDataKeepingBackup(CString path, const SaveWithoutBackup& withoutBackup);

    // The data file as this table last read it (LoadData) or wrote it (SaveDataKeepingBackup),
    // and the items it held then.
    const FileStamp& GetFileStamp() const { return m_fileStamp; }
    long long GetFileItems() const { return m_fileItems; }
    // The items of all characters of all accounts.
    long long CountItems() const;

    // What a data file holds, as LoadData would find it, read one account at a time with
    // nothing of it kept: the accounts read whole, with their characters and items, and
    // whether LoadData would read it completely. `unreadable`: the system or the memory
    // stopped the reading (or there is no such file), and the counts say nothing.
    struct StoredCounts {
        int accounts = 0;
        long long characters = 0;
        long long items = 0;
        bool complete = false;
        bool unreadable = false;
        // What LoadData would have said of the file (GetLoadProblem), and the system's
        // reason after loadUnreadable or a failed read.
        LoadProblem problem = loadComplete;
        CString reason;
    };
    static StoredCounts CountStored(const CString& path);
    // CountStored that hands each record to the visitor as it is read (see StoredWalk.h).
    // A file that changes while it is read is read again, as LoadData reads it again.
    static StoredCounts WalkStored(const CString& path, StoredVisitor& visitor);

    // The bytes SaveData writes, stored a part at a time (for work spread over turns of an
    // event loop): the head, then each of SlotsToStore() slots in order. StoreHead answers
    // 0, saying nothing, when the file cannot hold the table's accounts. Archive errors
    // pass through to the caller.
    int StoreHead(CArchive& ar) const;
    int SlotsToStore() const { return static_cast<int>(m_slots.size()); }
    void StoreSlot(CArchive& ar, int slot);

private:
    // How many times a file that changes while it is read is read again (by LoadData and
    // WalkStored alike).
    static constexpr int kReadAttempts = 4;
    // One read of the file, from a table that holds nothing read yet.
    int ReadOnce(const CString& path);
    int ReadFile(const CString& path);
    int WriteFile(const CString& path);

    int Resize(int n);

    int m_nCount;
    std::vector<std::unique_ptr<Acct>> m_slots;
    // A null account may lie among the used slots, as in the slot arrays of the records.
    bool m_bNullInUse;
    unsigned long m_nullsSeen;
    LoadProblem m_loadProblem = loadComplete;
    CFileException m_loadError; // the reason for loadUnreadable and failed reads
    FileStamp m_fileStamp;
    long long m_fileItems = 0;
    std::function<void(int read, int stored)> m_loadProgress;
    std::function<void()> m_loadRestart;
};
