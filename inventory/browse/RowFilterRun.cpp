#include "RowFilterRun.h"

#include "VantryArray.h"

#include <algorithm>

RowFilterRun::RowFilterRun(VantryArray& inventory, RowFilter filter)
    : m_inventory(inventory), m_filter(std::move(filter))
{
    // The positions IndexInventory gives, so that every row it made has its place here.
    const int accounts = RowPositions(inventory.GetCount(), kRowAccounts);
    std::size_t rows = 0;
    for (int a = 0; a < accounts; ++a) {
        const Acct& acct = *inventory[a];
        m_accountStart.push_back(m_characterStart.size());
        for (int c = 0; c < RowPositions(acct.GetCount(), kRowCharacters); ++c) {
            m_characterStart.push_back(rows);
            rows += static_cast<std::size_t>(
                RowPositions(acct.GetSingleChar(c)->GetCount(), kRowItems));
        }
    }
    m_accountStart.push_back(m_characterStart.size());
    m_characterStart.push_back(rows);
    m_passes.assign((rows + 63) / 64, 0);
}

bool RowFilterRun::ReadSome(std::size_t records)
{
    const int accounts = static_cast<int>(m_accountStart.size()) - 1;
    std::size_t read = 0;
    while (m_nextAccount < accounts && read < records) {
        const int characters =
            static_cast<int>(m_accountStart[m_nextAccount + 1] - m_accountStart[m_nextAccount]);
        // Records the inventory no longer holds are passed over, as rows that lead nowhere.
        Acct* acct = m_nextAccount < m_inventory.GetCount() ? m_inventory[m_nextAccount] : nullptr;
        if (m_characterOfAccount >= characters || !acct ||
            m_characterOfAccount >= acct->GetCount()) {
            ++m_nextAccount;
            m_characterOfAccount = 0;
            continue;
        }
        const Char& holder = *acct->GetSingleChar(m_characterOfAccount);
        const std::size_t character = m_accountStart[m_nextAccount] + m_characterOfAccount;
        const std::size_t first = m_characterStart[character];
        const std::size_t items = std::min(m_characterStart[character + 1] - first,
                                           static_cast<std::size_t>(holder.GetCount()));
        for (std::size_t i = 0; i < items; ++i) {
            if (m_filter.Matches(*holder.GetSingleItem(static_cast<int>(i)))) {
                m_passes[(first + i) / 64] |= std::uint64_t{1} << (first + i) % 64;
                ++m_passed;
            }
        }
        read += items + 1;
        ++m_characterOfAccount;
    }
    return m_nextAccount >= accounts;
}

RowList RowFilterRun::PassingRows(const RowList& ordered) const
{
    RowList passing;
    passing.reserve(m_passed);
    const std::size_t accounts = m_accountStart.size() - 1;
    for (const RowRef row : ordered) {
        if (row.account >= accounts)
            continue;
        const std::size_t character = m_accountStart[row.account] + row.character;
        if (character >= m_accountStart[row.account + 1])
            continue;
        const std::size_t at = m_characterStart[character] + row.item;
        if (at < m_characterStart[character + 1] && (m_passes[at / 64] >> at % 64 & 1))
            passing.push_back(row);
    }
    return passing;
}
