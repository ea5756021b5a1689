#pragma once

#include "ListBox.h"

#include <vector>

// A list box whose horizontal scroll range is the width of its widest row plus 6 pixels,
// so long names can be scrolled into view, and that can scroll each new row to the top.
// Each row's measured width is kept, so removing rows never measures text again.
class CExtentListBox : public CListBox
{
public:
    static constexpr int kExtentMargin = 6;

    int DeleteString(int index) override;
    void ResetContent() override;
    int InsertString(int index, const CString& text) override;
    int AddString(const CString& text) override;
    // Width in pixels in the list's font.
    virtual int GetTextWidth(const CString& text) const;
    virtual int GetItemWidth(int index) const;

    // Shows the first `count` rows as made by `text` when they come into sight, before the
    // rows added as text; `widestPixels` is the width of the widest of them. Growing the
    // count keeps the selection, and with auto-scroll puts the last row on top, as adding
    // the rows one by one would. A screen reader reads them as `spoken` makes them, where
    // it is given.
    void ShowRowsMadeOnDemand(int count, ListBoxModel::RowText text, int widestPixels,
                              ListBoxModel::RowText spoken = nullptr);

    void SetAutoScroll(BOOL autoScroll) { m_bAutoScroll = autoScroll; }

    // Deletes the rows (ascending) as deleting them one by one from the last would, in one
    // pass over the list.
    void DeleteRows(const std::vector<int>& ascendingRows);

private:
    void ApplyExtent();
    void RecomputeMaxWidth();

    int KeptRow(int index) const { return index - View()->Model()->RowsMadeOnDemand(); }

    int m_nMaxWidth = 0;
    int m_nWidestOnDemand = 0;
    BOOL m_bAutoScroll = FALSE;
    std::vector<int> m_widths; // measured width of each row added as text
};
