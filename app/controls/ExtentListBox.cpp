#include "ExtentListBox.h"

#include <algorithm>

int CExtentListBox::AddString(const CString& text)
{
    return InsertString(-1, text);
}

int CExtentListBox::InsertString(int index, const CString& text)
{
    const int row = CListBox::InsertString(index, text);
    const int width = GetTextWidth(text);
    // Uses the row the base class answers, because index may be -1 for the end. With 3 rows made
    // on demand, a text landing at row 5 has its width at m_widths[2].
    if (row >= 0)
        m_widths.insert(m_widths.begin() + KeptRow(row), width);
    m_nMaxWidth = std::max(m_nMaxWidth, width);
    ApplyExtent();
    if (m_bAutoScroll && row >= 0)
        SetTopIndex(row);
    return row;
}

void CExtentListBox::ShowRowsMadeOnDemand(int count, ListBoxModel::RowText text, int widestPixels,
                                          ListBoxModel::RowText spoken)
{
    m_nWidestOnDemand = std::max(m_nWidestOnDemand, widestPixels);
    m_nMaxWidth = std::max(m_nMaxWidth, widestPixels);
    View()->Model()->ShowRowsMadeOnDemand(count, std::move(text), std::move(spoken));
    ApplyExtent();
    if (m_bAutoScroll && count > 0)
        SetTopIndex(count - 1);
}

int CExtentListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    // Read while the index still names this row; after the deletion it names the next one.
    const int width = GetItemWidth(index);
    const int left = CListBox::DeleteString(index);
    if (left == LB_ERR)
        return LB_ERR;
    m_widths.erase(m_widths.begin() + KeptRow(index));
    if (width >= m_nMaxWidth) {
        RecomputeMaxWidth();
        ApplyExtent();
    }
    return left;
}

void CExtentListBox::DeleteRows(const std::vector<int>& ascendingRows)
{
    if (ascendingRows.empty())
        return;
    bool widestGoes = false;
    // Marking first and copying the survivors once keeps the work to one pass, however many rows
    // go.
    std::vector<bool> goes(m_widths.size(), false);
    for (int row : ascendingRows) {
        const int kept = KeptRow(row);
        if (kept < 0 || kept >= static_cast<int>(goes.size()))
            continue;
        goes[static_cast<size_t>(kept)] = true;
        widestGoes = widestGoes || m_widths[static_cast<size_t>(kept)] >= m_nMaxWidth;
    }
    ListBoxModel* model = View()->Model();
    const QStringList& rows = model->KeptRows();
    QStringList kept;
    std::vector<int> keptWidths;
    kept.reserve(rows.size());
    keptWidths.reserve(m_widths.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!goes[static_cast<size_t>(i)]) {
            kept.append(rows[i]);
            keptWidths.push_back(m_widths[static_cast<size_t>(i)]);
        }
    }
    const int top = GetTopIndex();
    model->SetKeptRows(kept);
    m_widths.swap(keptWidths);
    SetTopIndex(std::min(top, GetCount() - 1));
    if (widestGoes) {
        RecomputeMaxWidth();
        ApplyExtent();
    }
}

void CExtentListBox::ResetContent()
{
    CListBox::ResetContent();
    m_widths.clear();
    m_nMaxWidth = 0;
    m_nWidestOnDemand = 0;
    SetHorizontalExtent(0);
}

int CExtentListBox::GetTextWidth(const CString& text) const
{
    return MeasureText(text);
}

int CExtentListBox::GetItemWidth(int index) const
{
    if (index < 0 || index >= GetCount())
        return -1;
    // No width is kept for a row made on demand, so its text is made and measured at each call.
    if (KeptRow(index) < 0)
        return MeasureText(GetText(index));
    return m_widths[static_cast<size_t>(KeptRow(index))];
}

void CExtentListBox::RecomputeMaxWidth()
{
    // Starts from the widest row made on demand, since m_widths knows nothing of those rows.
    m_nMaxWidth = m_nWidestOnDemand;
    for (int width : m_widths)
        m_nMaxWidth = std::max(m_nMaxWidth, width);
}

void CExtentListBox::ApplyExtent()
{
    SetHorizontalExtent(m_nMaxWidth + kExtentMargin);
}
