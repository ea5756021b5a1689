#include "BrowseModel.h"

#include "ItemColumns.h"
#include "TextCodec.h"
#include "VantryArray.h"

namespace
{

// A description's first line, as the table shows it.
QString FirstLine(const CString& text)
{
    const std::string& bytes = text.Bytes();
    // Stops at whichever of the two comes first, so "Sharp\r\nOld" gives "Sharp" and a text that
    // begins with a line break gives an empty line.
    const size_t end = bytes.find_first_of("\r\n");
    return ToQString(end == std::string::npos ? text : CString(bytes.substr(0, end)));
}

} // namespace

BrowseModel::BrowseModel(VantryArray& inventory, QObject* parent)
    : QAbstractTableModel(parent), m_inventory(inventory), m_rows(std::make_shared<RowList>())
{
}

void BrowseModel::SetRows(RowArray rows)
{
    beginResetModel();
    // Must not be null, since the row count and the cells read through it unchecked. The reset
    // around it makes the view drop its selection, which the window has to restore.
    m_rows = std::move(rows);
    endResetModel();
}

void BrowseModel::ChangeRows(const std::function<void(RowList&)>& change)
{
    beginResetModel();
    try {
        change(*m_rows);
    } catch (...) {
        endResetModel();
        throw;
    }
    endResetModel();
}

int BrowseModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows->size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_rows->size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const RowRef row = (*m_rows)[static_cast<size_t>(index.row())];
    if (!RowExists(m_inventory, row))
        return {};
    const auto column = static_cast<BrowseColumn>(index.column());
    // Only descriptions have a tooltip, with the full text, because the cell shows just their
    // first line.
    if (column != BrowseColumn::description)
        return role == Qt::DisplayRole ? ToQString(ColumnText(m_inventory, row, column))
                                       : QVariant();
    const CString desc = ColumnText(m_inventory, row, column);
    return role == Qt::DisplayRole ? FirstLine(desc) : ToQString(desc);
}

QVariant BrowseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The range check keeps the index within the four headings.
    return section >= 0 && section < 4 ? QString::fromLatin1(kItemColumns[section]) : QVariant();
}
