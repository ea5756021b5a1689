#pragma once

#include "Acct.h"
#include "CString.h"
#include "VantryDefExport.h"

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

    // Appends a copy of *acct; 0 when the table could not take it.
    int Add(Acct* acct);
    // The first account whose name equals name ignoring case, or null.
    Acct* Search(CString name);
    // The first account holding a character of that name ignoring case, or null.
    Acct* CharExists(const char* name);
    int DeleteAcct(int index);

    // Reads the data file into a table that holds no accounts yet. Answers 1 when the file
    // was read completely (a missing, empty or headless file counts as a complete read of
    // nothing) and 0 when it could not be read or is damaged; the table then holds the
    // accounts read completely, and GetCount() says how many. A missing file is created
    // empty; an existing file is never created anew or cut short.
    int LoadData(CString path);
    // Writes the whole table to a new file beside path and puts it in place of path only
    // when it is complete and on the disk. Answers 1 when the file is in place; on any
    // failure it says so, the previous file stays as it was, and it answers 0.
    int SaveData(CString path);

private:
    int Resize(int n);

    int m_nCount;
    std::vector<std::unique_ptr<Acct>> m_slots;
    // A loaded file put an account without a name among the used slots.
    bool m_bNullInUse;
};
