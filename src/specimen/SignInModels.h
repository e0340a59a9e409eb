#pragma once

#include "specimen/SignIn.h"

#include <QAbstractTableModel>
#include <QStringList>

namespace lis::specimen {

// The sign-in grid over the lines a SignIn holds: 签收 (tick), 前缀 (coloured with the tube
// colour), 条形码, 签收/退还, 退还原因, 采集人, 采集时间, 签收人, 签收时间. The tick, the action and
// the reason are edited in place; urgent tubes are shown in red.
class SignInLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Ticked, Prefix, Barcode, Action, Reason, Collector, CollectedAt, Receiver, ReceivedAt, ColumnCount };
    SignInLinesModel(SignIn &signIn, QObject *parent = nullptr);
    // After the SignIn changed its lines (scan, look-up, save, clear).
    void reset();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The texts of the action choice, in the order of SignInAction.
    static QStringList actionChoices();

private:
    SignIn &m_signIn;
};

// A read-only list of text rows with its captions (the pending tubes, the rows of a line, the
// signed-in rows of the query).
class TextRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TextRowsModel(QStringList captions, QObject *parent = nullptr);
    void setRows(std::vector<QStringList> rows);
    const QStringList &row(int index) const { return m_rows.at(size_t(index)); }

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_captions.size()); }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QStringList m_captions;
    std::vector<QStringList> m_rows;
};

} // namespace lis::specimen
