#pragma once

#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace lis::demo {

// Bulk insert into one table of the schema: values are converted to the column's type (PostgreSQL
// refuses an integer bound to a text column), rows are buffered and sent as multi-row INSERTs
// through prepared statements. A column the schema does not have is refused at once, so the demo
// data cannot drift silently from the tables.
class RowWriter {
public:
    RowWriter(Database &db, const SchemaModel &model, const QString &table, const QStringList &columns, int maxRowsPerStatement = 64);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void add(const QVariantList &values);
    void flush();
    qint64 written() const { return m_written + qint64(m_pending.size() / m_columns.size()); }
    const QString &table() const { return m_table; }

private:
    QVariant convert(const QVariant &value, int column) const;
    Statement &statementFor(int rows);

    Database &m_db;
    QString m_table;
    QStringList m_columns;
    std::vector<ColumnType> m_types;
    int m_batch = 1;
    QVariantList m_pending;
    qint64 m_written = 0;
    std::unique_ptr<Statement> m_single;
    std::unique_ptr<Statement> m_multi;
};

// Ids for explicit inserts, taken from the column's sequence when it has one: the first id is the
// sequence's next value, and sync() moves the sequence past every id handed out.
class IdBlock {
public:
    IdBlock(Database &db, const QString &table, const QString &column);
    qint64 next() { return m_next++; }
    qint64 last() const { return m_next - 1; }
    void sync();

private:
    Database &m_db;
    QString m_sequence;
    qint64 m_next = 1;
};

// Moves every sequence of the schema past the largest id its column holds.
void advanceAllSequences(Database &db);

} // namespace lis::demo
