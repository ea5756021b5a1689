#pragma once

#include <QAbstractItemView>

// A view of one column of rows of one height, placed by arithmetic: row r lies at r times
// the row's height, so a list of two million rows costs nothing to lay out or to grow, and
// every question the view is asked (where a row lies, which row a point is on, how far to
// scroll) is answered without going through the rows. Rows are as wide as the widest of
// the list (set by a subclass) or the viewport, whichever is wider. It scrolls a whole row
// at a time down the list and pixel by pixel across it.
class UniformRowView : public QAbstractItemView
{
public:
    explicit UniformRowView(QWidget* parent);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void setModel(QAbstractItemModel* model) override;

    // The height of every row: a line of text in the view's font, as the item delegate
    // sizes it.
    int RowHeight() const;
    // What the list shows, and a screen reader reads as its description, while it has no
    // row; none by default.
    void SetEmptyHint(const QString& hint);

    // The rows a screen reader meets: all but those drawn as lines between rows. A read
    // index counts only them; -1 for a row that is not read.
    int ReadRowCount() const;
    int ReadIndexOfRow(int row) const;
    int RowOfReadIndex(int index) const;

protected:
    // Rows drawn as lines between rows, ascending (few: they are looked through).
    virtual QList<int> RowsNotRead() const { return {}; }

    // The width in pixels of the widest row.
    virtual int ContentWidth() const { return 0; }

    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void reset() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    // The scroll bars and the rows shown follow a change in the number of rows.
    void RowsCounted();
    int RowCount() const;
    int RowWidth() const;
    // Rows wholly inside the viewport (at least one).
    int WholeRowsShown() const;
    int TopRow() const;

    mutable int m_rowHeight = 0; // 0: measured when next asked
    QString m_emptyHint;
};
