#pragma once

#include "ui/LookupQuery.h"

#include <QAbstractTableModel>

namespace lis {

// The rows of the hint grid: one column per configured field (hidden fields stay in the model; the
// view hides them), row numbers 1.. in the vertical header.
class LookupResultModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setResult(const std::vector<LookupField> &fields, std::vector<LookupRow> rows);
    void clear();
    const LookupRow &row(int index) const { return m_rows.at(size_t(index)); }
    const std::vector<LookupField> &fields() const { return m_fields; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<LookupField> m_fields;
    std::vector<LookupRow> m_rows;
};

} // namespace lis
