#pragma once

#include "ListBox.h"

#include <QStringList>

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

    // Appends many rows, already decoded for the screen, in one step, as AddString one
    // after the other would (the extent, and with auto-scroll the last row on top),
    // without touching the view per row.
    void AddRows(const QStringList& rows);

    void SetAutoScroll(BOOL autoScroll) { m_bAutoScroll = autoScroll; }

protected:
    // Deletes the rows (ascending) as deleting them one by one from the last would, in one
    // pass over the list.
    void DeleteRows(const std::vector<int>& ascendingRows);

private:
    void ApplyExtent();
    void RecomputeMaxWidth();

    int m_nMaxWidth = 0;
    BOOL m_bAutoScroll = FALSE;
    std::vector<int> m_widths; // measured width of each row
};
