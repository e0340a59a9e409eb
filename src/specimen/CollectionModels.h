#pragma once

#include "specimen/Collection.h"

#include <QAbstractTableModel>
#include <QColor>

namespace lis::specimen {

// The patient list of the collection window: 姓名, 床号, 未采, 已采, 退回, 急诊 and the hidden 住院号.
class PatientListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Bed, Uncollected, Collected, Returned, Urgent, Number, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;
    void setPatients(std::vector<PatientListRow> rows);
    const std::vector<PatientListRow> &patients() const { return m_rows; }
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<PatientListRow> m_rows;
};

// The collection grid over the rows a Collection holds, in the system's column order. The tick
// (采集), 急诊 and the three collection cells are edited in place; the barcode cell is coloured by
// the row's state, the amount by its charge state and the prefix by the tube colour.
class CollectionRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Item,
        Ticked,
        Prefix,
        Urgent,
        Barcode,
        Doctor,
        Amount,
        Specimen,
        Quantity,
        Remark,
        Requirement,
        RequestDate,
        ReturnReason,
        PickupSerial,
        ColumnCount
    };
    CollectionRowsModel(Collection &collection, QObject *parent = nullptr);
    // After the Collection changed its rows (patient, filter, scan, save, select-all).
    void reset();
    // Cells changed in place (a scan fills barcodes): no reset, so the selection stays.
    void refreshCells();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The legend colours: reviewed, signed in, charged, not charged.
    static QColor reviewedColour();
    static QColor signedInColour();
    static QColor chargedColour();
    static QColor unchargedColour();
    // The colour of the 3 and 7 states (the window's button colour).
    void setReturnedColour(const QColor &c) { m_returnedColour = c; }

signals:
    // A tick changed: the amounts are due again.
    void ticksChanged();

private:
    Collection &m_collection;
    QColor m_returnedColour;
};

// "r,g,b" as the tube colour is kept; invalid when it is not three numbers 0-255.
QColor tubeColour(const QString &rgb);

} // namespace lis::specimen
