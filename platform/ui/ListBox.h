#pragma once

#include "CString.h"
#include "ListBoxModel.h"
#include "Wnd.h"

#include "UniformRowView.h"

#include <functional>
#include <vector>

// The list widget: a view of rows of one height over a model of row texts, so that even
// millions of rows fill and show quickly. It reports the user's selection gestures
// (a left click on a row, a drag, a navigation key) as one LBN_SELCHANGE each, even when
// the selection ends as it was, and a double-click on a row as LBN_DBLCLK. Selection
// changes made by the program report nothing; other mouse buttons neither select nor report.
class ListBoxView : public UniformRowView
{
public:
    ListBoxView(QWidget* parent, bool extendedSelection);

    ListBoxModel* Model() const { return m_model; }
    void SetNotifier(std::function<void(UINT code)> notify) { m_notify = std::move(notify); }

    // With nothing selected, selects the row at the caret (row 0 before any) as the user's
    // choice, reported like one; false when something was selected or there is no row.
    bool ChooseCaretRowIfNoneChosen() { return ChooseRowIfNoneChosen(Qt::Key_Down); }
    // The same for the row a navigation key leads to (an arrow: the caret's row); false
    // for any other key.
    bool ChooseRowIfNoneChosen(int key);

    // The width in pixels that the list can be scrolled across.
    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return m_extent; }

    // Dragging from this list carries the selection under the type given (the receiver
    // asks its owner what the selection is).
    void OfferDrags(const QString& type);
    // A drag of that type may be dropped on a row for which canDrop answers true; onDrop
    // is then told the row.
    void AcceptDrops(const QString& type, std::function<bool(int row)> canDrop,
                     std::function<void(int row)> onDrop);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    int ContentWidth() const override { return m_extent; }
    QList<int> RowsNotRead() const override { return m_model->SeparatorRows(); }
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Notify(UINT code);

    ListBoxModel* m_model;
    std::function<void(UINT)> m_notify;
    int m_extent = 0;
    int m_selectionChanges = 0;
    QString m_dragType;
    QString m_dropType;
    std::function<bool(int)> m_canDrop;
    std::function<void(int)> m_onDrop;
};

// A list box in the framework's form; row numbers count from 0.
class CListBox : public CWnd
{
public:
    ListBoxView* View() const;

    virtual int AddString(const CString& text);
    virtual int InsertString(int index, const CString& text);
    // Rows left, or LB_ERR when there is no such row.
    virtual int DeleteString(int index);
    virtual void ResetContent();

    int GetCount() const;
    CString GetText(int index) const;
    int GetTextLen(int index) const;

    int GetSelCount() const;
    // Up to maxCount selected rows, ascending; answers how many were copied.
    int GetSelItems(int maxCount, int* indices) const;
    std::vector<int> GetSelectedRows() const;
    // Selects or deselects a row (-1: every row), without a notification; a single row
    // becomes the caret and is scrolled into sight.
    int SetSel(int index, BOOL select = TRUE);
    int GetCurSel() const;
    // Selects only that row and scrolls it into sight (-1: none).
    int SetCurSel(int index);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    void SetHorizontalExtent(int pixels);
    int GetHorizontalExtent() const;

    // Pixel width of a text in the list's font.
    int MeasureText(const CString& text) const;
};
