#include "AccountSource.h"

#include "VantryArray.h"

namespace exchange
{

const Acct* TableAccounts::Account(int index)
{
    return index < m_table.GetCount() ? m_table[index] : nullptr;
}

} // namespace exchange
