#pragma once

#include "AccountSource.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class VantryArray;

namespace exchange
{

// The accounts of a data file as a load on a thread of its own reads them into an empty
// table, for an export that writes each while the load reads the next: the export then
// costs about the longer of the two, not both. The load keeps at most kAhead accounts
// ahead of the one asked for, and an account written goes, so that an export holds a few
// accounts, never the inventory. A file that changes while it is read is read again by the
// load (VantryArray::LoadData); the accounts already given then end, before any of them
// goes, and Restarted() says so: what was written of them is of no version. The table
// then holds the file read again, whole.
class LoadingAccounts : public AccountSource
{
public:
    // `told` is told after each account read, on the load's thread (a test changes the
    // file there).
    LoadingAccounts(VantryArray& table, std::string path, std::function<void(int read)> told = {});
    // Waits for the load (the table is then what LoadData left).
    ~LoadingAccounts() override;
    LoadingAccounts(const LoadingAccounts&) = delete;
    LoadingAccounts& operator=(const LoadingAccounts&) = delete;

    // How many accounts the load reads beyond the one asked for before it waits.
    static constexpr int kAhead = 2;

    // Waits until the load has read the account, or has ended without it.
    const Acct* Account(int index) override;
    // The account goes from the table (while the export still asks for accounts).
    void Written(int index) override;
    // Takes no more accounts, waits for the load to end and answers what LoadData answered.
    int Finish();
    // Whether the load read the file again after accounts had been given (after Finish).
    bool Restarted() const { return m_restarted; }

private:
    void Load();

    VantryArray& m_table;
    const std::string m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_read = 0;       // the accounts read whole
    int m_stored = -1;    // the accounts the file holds, once the load has told
    int m_asked = 0;      // the accounts asked for so far
    bool m_ended = false; // the load is over, or read again: no more accounts come
    bool m_taking = true; // the export may still ask for accounts
    bool m_restarted = false;
    int m_loaded = 0; // what LoadData answered
    std::thread m_load;
};

} // namespace exchange
