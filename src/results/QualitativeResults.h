#pragma once

#include "core/TableModel.h"
#include "results/Instruments.h"

#include <vector>

namespace lis::results {

// The instruments in use, by code, captioned "code|short name" (the dictionaries' instrument
// selectors).
std::vector<InstrumentCode> activeInstruments(Database &db);

// The list-type report items (JGLX00 'L') of one instrument, in print order; read only.
class ListItemModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Id, StandardCode, ChineseName, EnglishName };

    explicit ListItemModel(Database &db, QObject *parent = nullptr);
    // The instrument whose items select() reads.
    void setInstrument(const QString &instrument);
    const QString &instrument() const { return m_instrument; }
    qint64 itemId(int row) const { return value(row, Id).toLongLong(); }

private:
    QString m_instrument;
};

// The answers one list item offers (JY_LBJGMB), in the order offered. A row is identified by the
// item and its text: changes and deletes find it by the values it was read with. A new row belongs
// to the current item; an empty result is stored as a single blank; a text the item already has
// is refused ("检验结果重复!") before anything is written. A text typed rather than picked gets
// its pinyin and Wubi codes as the server procedure gives them.
class QualitativeResultModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Item, Order, Result, Pinyin, Wubi };

    explicit QualitativeResultModel(Database &db, QObject *parent = nullptr);
    // The item whose rows select() reads and new rows belong to; 0: none.
    void setItem(qint64 item);
    qint64 item() const { return m_item; }

    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;
    void beforeInsert(int row, Database &db) override;
    void beforeUpdate(int row, Database &db) override;

private:
    // The text as it is stored: a single blank for an empty result.
    QString storedText(int row) const;

    qint64 m_item = 0;
};

} // namespace lis::results
