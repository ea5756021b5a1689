#include "LoadingAccounts.h"

#include "VantryArray.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

namespace exchange
{

LoadingAccounts::LoadingAccounts(VantryArray& table, std::string path,
                                 std::function<void(int read)> told)
    : m_table(table), m_path(std::move(path))
{
    m_table.SetLoadProgress([this, told = std::move(told)](int read, int stored) {
        if (told)
            told(read);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_ended)
            return;
        m_read = read;
        m_stored = stored;
        m_changed.notify_all();
        // Ahead of the export by a few accounts at most; and once the last is read, the
        // load's own look at the table waits until the export lets go of it.
        m_changed.wait(lock,
                       [&] { return !m_taking || (read < stored && m_read - m_asked < kAhead); });
    });
    // Before the accounts read go, the export stops asking and lets go of the one it holds.
    m_table.SetLoadRestart([this] {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_restarted = true;
        m_ended = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_taking; });
    });
    try {
        m_load = std::thread([this] { Load(); });
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
    if (!m_load.joinable()) {
        // No thread to be had: the file is read whole first, with no export yet asking.
        m_taking = false;
        Load();
    }
}

LoadingAccounts::~LoadingAccounts()
{
    Finish();
}

void LoadingAccounts::Load()
{
    const int loaded = m_table.LoadData(m_path.c_str());
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_loaded = loaded;
        m_ended = true;
    }
    m_changed.notify_all();
}

const Acct* LoadingAccounts::Account(int index)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_asked = std::max(m_asked, index + 1);
    m_changed.notify_all();
    m_changed.wait(
        lock, [&] { return m_ended || index < m_read || (m_stored >= 0 && index >= m_stored); });
    if (index < m_read && !m_restarted)
        return m_table[index];
    // Past the last, or read again: nothing more is asked of the accounts.
    m_taking = false;
    m_changed.notify_all();
    return nullptr;
}

void LoadingAccounts::Written(int index)
{
    {
        // While the export takes accounts, the load neither reads this one again nor lets go
        // of the table: only the export's thread ends the taking.
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_taking || index >= m_read)
            return;
    }
    Acct gone;
    swap(*m_table[index], gone);
}

int LoadingAccounts::Finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_taking = false;
    }
    m_changed.notify_all();
    if (m_load.joinable())
        m_load.join();
    m_table.SetLoadProgress({});
    m_table.SetLoadRestart({});
    return m_loaded;
}

} // namespace exchange
