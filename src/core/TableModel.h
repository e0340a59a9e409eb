#pragma once

#include "core/CoreTexts.h"
#include "data/Database.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace lis {

// One column of a stored table as the model reads and writes it.
struct TableColumn {
    enum class Type { Text, Integer, Number };

    QString name; // the table's column name
    QString caption; // what the grid shows
    Type type = Type::Text;
    bool key = false; // identifies the row: updates and deletes find the row by the values read
    bool editable = true;
    bool stored = true; // false: shown only (a joined or computed column), never written
    // Read through this SQL expression instead of the column itself (a name looked up in another
    // table by a subquery over this table's columns). Such a column is never written.
    QString expression = {};
};

// Where a row fails its rules: the row, the column and the message the user sees.
struct CellProblem {
    int row = -1;
    int column = -1;
    QString message;
};

// The outcome of a save: nothing wrong, a rule broken, the row changed elsewhere, or the database
// refused. On anything but Saved nothing was written and the cached edits are kept.
struct ApplyOutcome {
    enum class Kind { Saved, Invalid, Conflict, DatabaseError };
    Kind kind = Kind::Saved;
    CellProblem problem; // row/column where known, and the message
    bool ok() const { return kind == Kind::Saved; }
};

// The generic model of one stored table: typed columns read by one select, edits kept in a cache
// (inserted, changed and deleted rows), rules checked row by row before anything is written, and
// the cache applied in one transaction: all of it or none of it.
//
// A row another workstation changed since it was read is not overwritten: the update compares the
// values originally read of the columns this workstation edited, and a row that no longer matches
// stops the save with a clear message; refreshing then shows the other workstation's values.
//
// A table is a small subclass that declares its columns (an enum of their positions and the list
// of TableColumn) and its rules (checkRow, newRowDefaults, beforeInsert). Table and column names
// come from that declaration only; every value is a bound parameter.
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class RowState { Clean, Inserted, Changed };

    TableModel(Database &db, QString table, std::vector<TableColumn> columns, QObject *parent = nullptr);

    Database &database() const { return m_db; }
    const QString &table() const { return m_table; }
    const std::vector<TableColumn> &columns() const { return m_columns; }
    int columnIndex(const QString &name) const; // -1 when not a column

    // The rows read: `where` is a condition over the table's columns with ? placeholders (written by
    // the program, never from user text), `params` their values. Applies to the next select().
    void setFilter(const QString &where, const Params &params = {});
    void setOrderBy(const QString &orderBy) { m_orderBy = orderBy; }
    // Reads the rows afresh; the cache is dropped. Throws DbError when the database refuses.
    void select();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // New rows get newRowDefaults(); removed rows that were stored are deleted on apply().
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // Typed access for the program (the subclass's rules, the windows' logic).
    QVariant value(int row, int column) const;
    QVariant originalValue(int row, int column) const; // as read; null for an inserted row
    QString text(int row, int column) const { return value(row, column).toString(); }
    bool setValue(int row, int column, const QVariant &value);
    int appendRow(); // the new row's number

    // Read-only turns every cell read-only (the form's browse mode).
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    RowState rowState(int row) const;
    bool isDirty() const;
    int pendingDeletes() const { return int(m_deleted.size()); }

    // The first row, in order, that breaks its rules; nullopt when every changed row passes.
    std::optional<CellProblem> validate() const;
    // Checks the rules, then writes every cached change in one transaction. On success the cache
    // becomes the stored state; otherwise nothing is written and the cache is kept as it was.
    ApplyOutcome apply();
    // Drops the cache: the rows are as read.
    void revert() override;
    // Deletes the given rows now, in one transaction of their own, leaving the other cached edits
    // alone (the dictionary forms' delete). Rows never stored are just dropped. A row that fails
    // checkDelete stops it before anything is deleted (Invalid, naming that row).
    ApplyOutcome deleteRowsNow(QList<int> rows);

    // The first row whose column `column` holds exactly `text`; -1 when none.
    int findRow(int column, const QString &text) const;

signals:
    void dirtyChanged(bool dirty);

protected:
    // The rules of one changed or inserted row; nullopt when it passes. `row` is set by the caller.
    virtual std::optional<CellProblem> checkRow(int row) const;
    // Values a new row starts with (by column); none by default.
    virtual void newRowDefaults(int row);
    // Inside the saving transaction, before a new row is inserted (keys from sequences...).
    virtual void beforeInsert(int row, Database &db);
    // Inside the saving transaction, before a changed row is written.
    virtual void beforeUpdate(int row, Database &db);
    // The value a cell takes when `value` is entered (a code upper-cased and padded...); as entered
    // by default. Runs before the column's type conversion.
    virtual QVariant normalised(int row, int column, const QVariant &value) const;
    // The rules a stored row must pass before it is deleted (still in use elsewhere...); nullopt
    // when it may go. `row` is set by the caller.
    virtual std::optional<CellProblem> checkDelete(int row) const;

    // Convenience for rules: the problem at (row, column) with a message.
    CellProblem problem(int row, int column, const QString &message) const { return { row, column, message }; }

private:
    struct Record {
        QVariantList original; // as read (empty for an inserted row)
        QVariantList current;
        bool inserted = false;
        std::vector<bool> edited; // per column, changed since read
    };
    QVariant convert(const QVariant &value, TableColumn::Type type, bool *ok = nullptr) const;
    QString keyCondition(const Record &record, Params &params) const;
    void deleteStored(const Record &record);
    void insertStored(int row);
    void updateStored(int row);
    void notifyDirty(bool before);
    bool rowIsChanged(const Record &record) const;

    Database &m_db;
    QString m_table;
    std::vector<TableColumn> m_columns;
    QString m_where;
    Params m_whereParams;
    QString m_orderBy;
    std::vector<Record> m_rows;
    std::vector<Record> m_deleted;
    std::vector<Record> m_readRows; // as read, for revert()
    bool m_readOnly = false;
    int m_conflictRow = -1;
};

} // namespace lis
