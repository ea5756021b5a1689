#pragma once

#include "InventoryIndex.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>
#include <vector>

// The browse window's table: the rows given, read from the records as the view asks for
// them. A row whose records are gone shows nothing, so the view never reaches a record that
// was deleted, even in the moment before the rows are replaced.
class BrowseModel : public QAbstractTableModel
{
public:
    explicit BrowseModel(VantryArray& inventory, QObject* parent = nullptr);

    // Shared, so that every row can be shown from the window's own array without a copy.
    using RowArray = std::shared_ptr<RowList>;
    void SetRows(RowArray rows);
    // Changes the rows shown where they lie; the views take them as new rows.
    void ChangeRows(const std::function<void(RowList&)>& change);
    const RowList& Rows() const { return *m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    VantryArray& m_inventory;
    RowArray m_rows;
};
