#include "ListBoxModel.h"

int ListBoxModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_onDemand + static_cast<int>(m_kept.size());
}

Qt::ItemFlags ListBoxModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractListModel::flags(index);
    if (m_draggable && index.isValid())
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    if (role == Qt::AccessibleTextRole && row < m_onDemand && m_spokenText)
        return m_spokenText(row);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (row < m_onDemand)
        return m_rowText(row);
    if (row - m_onDemand < m_kept.size())
        return m_kept[row - m_onDemand];
    return {};
}

void ListBoxModel::ShowRowsMadeOnDemand(int count, RowText text, RowText spoken)
{
    m_rowText = std::move(text);
    m_spokenText = std::move(spoken);
    if (count > m_onDemand) {
        beginInsertRows({}, m_onDemand, count - 1);
        m_onDemand = count;
        endInsertRows();
    } else if (count < m_onDemand) {
        beginRemoveRows({}, count, m_onDemand - 1);
        m_onDemand = count;
        endRemoveRows();
    }
}

bool ListBoxModel::IsKeptRow(int row, int past) const
{
    // With 100 rows on demand and 3 kept, rows 100 to 102 can be removed (past 0), while insertion
    // also allows 103 (past 1).
    return row >= m_onDemand && row - m_onDemand < m_kept.size() + past;
}

bool ListBoxModel::InsertRow(int row, const QString& text)
{
    if (!IsKeptRow(row, 1))
        return false;
    beginInsertRows({}, row, row);
    m_kept.insert(row - m_onDemand, text);
    endInsertRows();
    return true;
}

bool ListBoxModel::RemoveRow(int row)
{
    if (!IsKeptRow(row, 0))
        return false;
    beginRemoveRows({}, row, row);
    m_kept.removeAt(row - m_onDemand);
    endRemoveRows();
    return true;
}

void ListBoxModel::SetKeptRows(const QStringList& rows)
{
    beginResetModel();
    m_kept = rows;
    endResetModel();
}

void ListBoxModel::Clear()
{
    beginResetModel();
    m_onDemand = 0;
    m_rowText = nullptr;
    m_spokenText = nullptr;
    m_kept.clear();
    endResetModel();
}

QList<int> ListBoxModel::SeparatorRows() const
{
    QList<int> rows;
    if (m_separator.isEmpty())
        return rows;
    for (int kept = 0; kept < m_kept.size(); ++kept) {
        if (m_kept[kept] == m_separator)
            rows.push_back(m_onDemand + kept);
    }
    return rows;
}
