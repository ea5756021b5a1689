#pragma once

#include "ExtentListBox.h"

#include <array>
#include <vector>

// A list with extended selection that hands out the selected rows by position. The first
// 255 positions are also kept in the fixed buffer the commands were written for; a larger
// selection (possible in the item list) is served from the whole selection fetched, so no
// position is ever read or written outside what was fetched.
class CMultiSelListBox : public CExtentListBox
{
public:
    static constexpr int kBufferSize = 255;

    CMultiSelListBox();

    // Takes the current selection; answers how many rows went into the buffer (at most 255).
    int FetchSelection();
    // The fetched row at position n, or -1 outside the current selection.
    int GetSelected(int n) const;
    // Deletes the fetched rows, then deselects every row.
    void DeleteSelected();

private:
    std::array<int, kBufferSize> m_selIndices;
    std::vector<int> m_fetched;
};
