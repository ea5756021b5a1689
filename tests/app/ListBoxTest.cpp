#include "MultiSelListBox.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

class ListBoxes : public ::testing::Test
{
protected:
    ListBoxes() : m_view(std::make_unique<ListBoxView>(nullptr, true))
    {
        m_list.Attach(m_view.get(), 1);
    }

    int Width(const char* text) const { return m_list.MeasureText(text); }

    std::unique_ptr<ListBoxView> m_view;
    CMultiSelListBox m_list;
};

TEST_F(ListBoxes, ExtentFollowsTheWidestRowPlusSix)
{
    const int wide = Width("a much wider row of text");
    const int narrow = Width("narrow");
    const int middle = Width("middle width row");
    ASSERT_LT(narrow, middle);
    ASSERT_LT(middle, wide);

    struct Step {
        const char* what;
        std::function<void(CMultiSelListBox&)> act;
        int extent;
        int rows;
    };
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
    for (int i = 1; i < 200; i += 2) // 100 more, 300 in all
        m_list.SetSel(i);
    ASSERT_EQ(m_list.GetSelCount(), 300);
    EXPECT_EQ(m_list.FetchSelection(), 255);
    EXPECT_EQ(m_list.GetSelected(0), 0);
    EXPECT_EQ(m_list.GetSelected(199), 199) << "rows 0-199 are all selected";
    EXPECT_EQ(m_list.GetSelected(254), 308) << "then every second row";
    EXPECT_EQ(m_list.GetSelected(299), 398);
    EXPECT_EQ(m_list.GetSelected(300), -1);
    EXPECT_EQ(m_list.GetSelected(-1), -1);

    m_list.DeleteSelected();
    EXPECT_EQ(m_list.GetCount(), 100);
    EXPECT_EQ(m_list.GetSelCount(), 0);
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

} // namespace
