#include "LoadingAccounts.h"

#include "VantryArray.h"

#include <new>
#include <system_error>
#include <utility>

namespace exchange
{

LoadingAccounts::LoadingAccounts(VantryArray& table, std::string path,
                                 std::function<void(int read)> told)
    : m_table(table), m_path(std::move(path))
{
    m_table.SetLoadProgress([this, told = std::move(told)](int read, int) {
        if (told)
            told(read);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_ended)
                m_read = read;
        }
        m_changed.notify_all();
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
    m_changed.wait(lock, [&] { return m_ended || index < m_read; });
    if (index < m_read && !m_restarted)
        return m_table[index];
    // Past the last, or read again: nothing more is asked of the accounts.
    m_taking = false;
    m_changed.notify_all();
    return nullptr;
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
