#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include <functional>

// The rows of a list box. Rows are kept as text, except that a list may begin with rows
// whose text is made only when the view asks for it: a list of two million search hits
// then holds no string per hit, and growing it costs nothing per row.
class ListBoxModel : public QAbstractListModel
{
public:
    using RowText = std::function<QString(int row)>;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The view asks for the index of every row each time it lays a list out (two million
    // times for a long list of hits): answered without a call to rowCount and columnCount.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override
    {
        const bool inside = row >= 0 && column == 0 && !parent.isValid() &&
                            row < m_onDemand + static_cast<int>(m_kept.size());
        return inside ? createIndex(row, column) : QModelIndex();
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows that can be dragged away (the list offers drags).
    void SetDraggable(bool draggable) { m_draggable = draggable; }

    // The first `count` rows are made by `text` (and read to a screen reader as `spoken`
    // makes them, where it is given); the kept rows follow them. Growing the count inserts
    // rows, so the selection and the scroll position stay.
    void ShowRowsMadeOnDemand(int count, RowText text, RowText spoken = nullptr);
    int RowsMadeOnDemand() const { return m_onDemand; }

    // Kept rows: `row` counts from the top of the list and must lie among the kept rows
    // (or just past the last); answers false where it does not.
    bool InsertRow(int row, const QString& text);
    bool RemoveRow(int row);
    // The kept rows, replaced in one step (the selection goes).
    const QStringList& KeptRows() const { return m_kept; }
    void SetKeptRows(const QStringList& rows);
    void Clear();

    // Kept rows of this text are a line drawn between rows, which a screen reader passes
    // over; SeparatorRows finds them, ascending.
    void SetSeparatorText(const QString& text) { m_separator = text; }
    QList<int> SeparatorRows() const;

private:
    bool IsKeptRow(int row, int past) const;

    int m_onDemand = 0;
    bool m_draggable = false;
    RowText m_rowText, m_spokenText;
    QStringList m_kept;
    QString m_separator;
};
