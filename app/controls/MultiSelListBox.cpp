/*
 * Works on a snapshot: FetchSelection must run before GetSelected or DeleteSelected, which use the
 * rows fetched then and limit them by the number selected now.
 */
#include "MultiSelListBox.h"

#include <algorithm>

CMultiSelListBox::CMultiSelListBox()
{
    m_selIndices.fill(-1);
}

int CMultiSelListBox::FetchSelection()
{
    m_fetched = GetSelectedRows();
    const int copied = std::min(kBufferSize, static_cast<int>(m_fetched.size()));
    std::copy_n(m_fetched.begin(), copied, m_selIndices.begin());
    return copied;
}

int CMultiSelListBox::GetSelected(int n) const
{
    if (n < 0 || n >= GetSelCount() || n >= static_cast<int>(m_fetched.size()))
        return -1;
    return n < kBufferSize ? m_selIndices[static_cast<size_t>(n)]
                           : m_fetched[static_cast<size_t>(n)];
}

void CMultiSelListBox::DeleteSelected()
{
    // With 5 rows fetched and 3 still selected, the first 3 fetched are deleted.
    const int count = std::min(GetSelCount(), static_cast<int>(m_fetched.size()));
    if (count > 0) {
        DeleteRows(std::vector<int>(m_fetched.begin(), m_fetched.begin() + count));
        std::fill_n(m_selIndices.begin(), std::min(count, kBufferSize), -1);
        m_fetched.clear();
    }
    SetSel(-1, FALSE);
}
