/*
 * Serves the hint grid's cells. setResult swaps fields and rows in one model reset, and each cell
 * looks up its field's column name in the row, so the grid's column order follows the fields, not
 * the select list.
 */
#include "ui/LookupResultModel.h"

namespace lis {

void LookupResultModel::setResult(const std::vector<LookupField> &fields, std::vector<LookupRow> rows)
{
    beginResetModel();
    m_fields = fields;
    m_rows = std::move(rows);
    endResetModel();
}

// The fields are kept, so the headers stay while the rows go.
void LookupResultModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int LookupResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int LookupResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

QVariant LookupResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows[size_t(index.row())].text(m_fields[size_t(index.column())].column);
    return {};
}

QVariant LookupResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section >= 0 && section < columnCount())
        return m_fields[size_t(section)].caption;
    return {};
}

} // namespace lis
