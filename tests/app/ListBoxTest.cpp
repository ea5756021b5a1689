/*
 * Tests the multi-selection list box: its horizontal extent, automatic scrolling, large
 * selections, and the placing of rows in a very long list. A fixture attaches one CMultiSelListBox
 * to one ListBoxView, and each test starts with a fresh, empty pair. Tests act through the list's
 * own calls or through clicks and keys sent to the view, then read the result back from either
 * side. Within a test the steps build on each other, so their order matters.
 */
#include "MultiSelListBox.h"
#include "UserInput.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ListBoxes : public ::testing::Test
{
protected:
    // The view has to exist before the list can be attached to it.
    ListBoxes() : m_view(std::make_unique<ListBoxView>(nullptr, true))
    {
        m_list.Attach(m_view.get(), 1);
    }

    int Width(const char* text) const { return m_list.MeasureText(text); }

    // Declared before m_list, so it is destroyed after it and the list never outlives the view it
    // is attached to.
    std::unique_ptr<ListBoxView> m_view;
    CMultiSelListBox m_list;
};

TEST_F(ListBoxes, ExtentFollowsTheWidestRowPlusSix)
{
    // Measured through the list under test, so the expected extents hold whatever font is in use.
    const int wide = Width("a much wider row of text");
    const int narrow = Width("narrow");
    const int middle = Width("middle width row");
    // The three widths must differ strictly, or the deletion steps could not tell which row sets
    // the extent.
    ASSERT_LT(narrow, middle);
    ASSERT_LT(middle, wide);

    struct Step {
        const char* what;
        std::function<void(CMultiSelListBox&)> act;
        int extent;
        int rows;
    };
    // Every step works on the rows the last one left. Before the deletions they are wide, narrow,
    // wide, middle; deleting row 1 and then row 0 twice leaves only middle. An emptied list
    // differs by how it was emptied: a reset gives 0, deleting the last row gives 6.
    const Step steps[] = {
        {"empty text into an empty list", [](auto& l) { l.AddString(""); }, 6, 1},
        {"reset", [](auto& l) { l.ResetContent(); }, 0, 0},
        {"add narrow", [](auto& l) { l.AddString("narrow"); }, narrow + 6, 1},
        {"add wide", [](auto& l) { l.AddString("a much wider row of text"); }, wide + 6, 2},
        {"insert twin of wide", [](auto& l) { l.InsertString(0, "a much wider row of text"); },
         wide + 6, 3},
        {"add middle at the end", [](auto& l) { l.AddString("middle width row"); }, wide + 6, 4},
        {"delete narrow: nothing re-measured", [](auto& l) { l.DeleteString(1); }, wide + 6, 3},
        {"delete one of two widest: same extent", [](auto& l) { l.DeleteString(0); }, wide + 6, 2},
        {"delete the widest: the middle row at the end sets it", [](auto& l) { l.DeleteString(0); },
         middle + 6, 1},
        {"delete a row that is not there", [](auto& l) { EXPECT_EQ(l.DeleteString(5), LB_ERR); },
         middle + 6, 1},
        {"delete the only row", [](auto& l) { EXPECT_EQ(l.DeleteString(0), 0); }, 6, 0},
    };
    for (const Step& step : steps) {
        step.act(m_list);
        EXPECT_EQ(m_list.GetHorizontalExtent(), step.extent) << step.what;
        EXPECT_EQ(m_list.GetCount(), step.rows) << step.what;
    }
}

TEST_F(ListBoxes, AutoScrollPutsEachNewRowAtTheTop)
{
    // Small enough that 50 rows cannot all fit, so the list has to scroll.
    m_view->resize(200, 100);
    m_list.SetAutoScroll(TRUE);
    for (int i = 0; i < 50; ++i)
        m_list.AddString(CString(("row " + std::to_string(i)).c_str()));
    EXPECT_GT(m_list.GetTopIndex(), 0);
    EXPECT_EQ(m_list.GetText(m_list.GetTopIndex()),
              CString(("row " + std::to_string(m_list.GetTopIndex())).c_str()));
}

TEST_F(ListBoxes, SelectionOfMoreThan255RowsIsServedAndDeletedWhole)
{
    for (int i = 0; i < 400; ++i)
        m_list.AddString(CString(("item " + std::to_string(i)).c_str()));
    EXPECT_EQ(m_list.FetchSelection(), 0);
    EXPECT_EQ(m_list.GetSelected(0), -1);

    for (int i = 0; i < 400; i += 2) // 200 rows
        m_list.SetSel(i);
    // Rows 0-199 are now all selected, and from 200 on only the even ones.
    for (int i = 1; i < 200; i += 2) // 100 more, 300 in all
        m_list.SetSel(i);
    ASSERT_EQ(m_list.GetSelCount(), 300);
    // The fetch reports at most 255 rows, yet GetSelected below still serves positions beyond
    // that.
    EXPECT_EQ(m_list.FetchSelection(), 255);
    EXPECT_EQ(m_list.GetSelected(0), 0);
    EXPECT_EQ(m_list.GetSelected(199), 199) << "rows 0-199 are all selected";
    // Position 254 lies 54 past the 200 solid rows, so it is row 200 + 2 * 54 = 308.
    EXPECT_EQ(m_list.GetSelected(254), 308) << "then every second row";
    EXPECT_EQ(m_list.GetSelected(299), 398);
    EXPECT_EQ(m_list.GetSelected(300), -1);
    EXPECT_EQ(m_list.GetSelected(-1), -1);

    m_list.DeleteSelected();
    EXPECT_EQ(m_list.GetCount(), 100);
    EXPECT_EQ(m_list.GetSelCount(), 0);
    // The odd rows from 201 to 399 are what remains: 100 rows.
    EXPECT_EQ(m_list.GetText(0), CString("item 201"));
    EXPECT_EQ(m_list.GetText(99), CString("item 399"));
}

TEST_F(ListBoxes, DeleteSelectedWithNothingSelectedOnlyDeselects)
{
    m_list.AddString("a");
    m_list.AddString("b");
    m_list.FetchSelection();
    m_list.DeleteSelected();
    EXPECT_EQ(m_list.GetCount(), 2);
}

// Rows are placed by arithmetic, so a list of millions must still put every row where the
// user finds it: a row chosen anywhere comes wholly into sight, a click at its centre
// chooses it again, and the keys move through the whole list.
TEST_F(ListBoxes, EveryRowOfAListOfMillionsIsWhereTheUserFindsIt)
{
    constexpr int kRows = 2'000'000;
    // Seven and a half rows high inside the frame, so that a partly visible row exists at the
    // bottom.
    m_view->resize(220,
                   7 * m_view->RowHeight() + m_view->RowHeight() / 2 + 2 * m_view->frameWidth());
    m_view->show();
    m_view->Model()->ShowRowsMadeOnDemand(kRows, [](int row) { return QString::number(row); });
    const int whole = m_view->viewport()->height() / m_view->RowHeight();
    ASSERT_EQ(whole, 7);
    EXPECT_EQ(m_view->RowHeight(), m_view->sizeHintForRow(0)); // as the item delegate sizes a row
    const auto index = [&](int row) { return m_view->model()->index(row, 0); };
    // True only when the whole row lies inside the viewport; a row cut off at the edge does not
    // count.
    const auto sees = [&](int row) {
        return m_view->viewport()->rect().contains(m_view->visualRect(index(row)));
    };

    struct Case {
        int row;
        int top; // after choosing it from the rows shown before
    };
    // Each expected top depends on the case before. Row 1234567 comes in from below and stops as
    // the seventh visible row, so the top is 1234561; row 1234560 is then just above and becomes
    // the top itself. Row 5 is already in sight after row 0, so nothing scrolls.
    const Case cases[] = {
        {1'234'567, 1'234'567 - 6}, {1'234'560, 1'234'560}, {kRows - 1, kRows - 7}, {0, 0}, {5, 0}};
    for (const Case& c : cases) {
        m_list.SetCurSel(c.row);
        EXPECT_TRUE(sees(c.row)) << c.row;
        EXPECT_EQ(m_list.GetTopIndex(), c.top) << c.row;
        // Cleared first, so that the selection checked below can only come from the click.
        m_list.SetCurSel(-1);
        ClickAt(m_view->viewport(), m_view->visualRect(index(c.row)).center());
        EXPECT_EQ(m_list.GetSelectedRows(), std::vector<int>{c.row}) << c.row;
    }
    // The half row at the bottom is no row wholly in sight.
    EXPECT_FALSE(sees(whole));
    // A point on the half-visible row still finds that row. This relies on the last case having
    // left row 0 at the top.
    EXPECT_EQ(m_view->indexAt(m_view->visualRect(index(whole)).center()).row(), whole);

    PressKeyIn(m_view.get(), Qt::Key_End);
    EXPECT_EQ(m_view->currentIndex().row(), kRows - 1);
    EXPECT_TRUE(sees(kRows - 1));
    // The scroll bar counts in rows, and its end puts the last seven wholly in sight.
    EXPECT_EQ(m_view->verticalScrollBar()->maximum(), kRows - whole);
    PressKeyIn(m_view.get(), Qt::Key_Down);
    EXPECT_EQ(m_view->currentIndex().row(), kRows - 1);
    PressKeyIn(m_view.get(), Qt::Key_PageUp);
    // A page is one row less than fits: six rows up from 1999999 is 1999993, the top row of the
    // last page.
    EXPECT_EQ(m_view->currentIndex().row(), kRows - 1 - (whole - 1));
    EXPECT_TRUE(sees(kRows - whole));
    PressKeyIn(m_view.get(), Qt::Key_Home);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
    EXPECT_EQ(m_view->currentIndex().row(), 0);
}

} // namespace
