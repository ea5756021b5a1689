#include "ExtentListBox.h"

#include <QFontInfo>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QStringListModel>

#include <algorithm>

int CExtentListBox::AddString(const CString& text)
{
    return InsertString(-1, text);
}

int CExtentListBox::InsertString(int index, const CString& text)
{
    const int row = CListBox::InsertString(index, text);
    const int width = GetTextWidth(text);
    if (row >= 0)
        m_widths.insert(m_widths.begin() + row, width);
    m_nMaxWidth = std::max(m_nMaxWidth, width);
    ApplyExtent();
    if (m_bAutoScroll && row >= 0)
        SetTopIndex(row);
    return row;
}

namespace
{

// Text whose every character is as wide as a digit in a fixed-pitch font.
bool HasOnlyLatinLetters(const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x0250)
            return false;
    }
    return true;
}

} // namespace

void CExtentListBox::AddRows(const QStringList& rows)
{
    if (rows.isEmpty())
        return;
    // Rows of Latin letters in a fixed-pitch font are as wide as their characters; only
    // others are measured, which takes far longer.
    const QFontMetrics metrics = View()->fontMetrics();
    const int fixedAdvance =
        QFontInfo(View()->font()).fixedPitch() ? metrics.horizontalAdvance(QLatin1Char('0')) : 0;
    m_widths.reserve(m_widths.size() + static_cast<size_t>(rows.size()));
    for (const QString& row : rows) {
        const int width = fixedAdvance > 0 && HasOnlyLatinLetters(row)
                              ? fixedAdvance * static_cast<int>(row.size())
                              : metrics.horizontalAdvance(row);
        m_widths.push_back(width);
        m_nMaxWidth = std::max(m_nMaxWidth, width);
    }

    // One new list for the model instead of a row at a time, which Qt copies over and over;
    // the rows kept are the same, so the selection is set again as it was.
    QStringListModel* model = View()->Model();
    QItemSelectionModel* selection = View()->selectionModel();
    const QModelIndexList selected = selection->selectedIndexes();
    const int current = View()->currentIndex().row();
    QStringList all = model->stringList();
    all.reserve(all.size() + rows.size());
    all += rows;
    model->setStringList(all);
    const QSignalBlocker quiet(selection); // a selection restored is no user's change
    for (const QModelIndex& index : selected)
        selection->select(model->index(index.row()), QItemSelectionModel::Select);
    if (current >= 0)
        selection->setCurrentIndex(model->index(current), QItemSelectionModel::NoUpdate);
    ApplyExtent();
    if (m_bAutoScroll)
        SetTopIndex(GetCount() - 1);
}

int CExtentListBox::DeleteString(int index)
{
    if (index < 0 || index >= GetCount())
        return LB_ERR;
    const int width = GetItemWidth(index);
    const int left = CListBox::DeleteString(index);
    m_widths.erase(m_widths.begin() + index);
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
    std::vector<bool> goes(m_widths.size(), false);
    for (int row : ascendingRows) {
        if (row < 0 || row >= static_cast<int>(goes.size()))
            continue;
        goes[static_cast<size_t>(row)] = true;
        widestGoes = widestGoes || m_widths[static_cast<size_t>(row)] >= m_nMaxWidth;
    }
    QStringListModel* model = View()->Model();
    const QStringList rows = model->stringList();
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
    model->setStringList(kept);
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
    SetHorizontalExtent(0);
}

int CExtentListBox::GetTextWidth(const CString& text) const
{
    return MeasureText(text);
}

int CExtentListBox::GetItemWidth(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_widths.size()))
        return -1;
    return m_widths[static_cast<size_t>(index)];
}

void CExtentListBox::RecomputeMaxWidth()
{
    m_nMaxWidth = 0;
    for (int width : m_widths)
        m_nMaxWidth = std::max(m_nMaxWidth, width);
}

void CExtentListBox::ApplyExtent()
{
    SetHorizontalExtent(m_nMaxWidth + kExtentMargin);
}
