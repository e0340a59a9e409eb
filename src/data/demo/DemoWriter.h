#pragma once

#include "data/BulkWriter.h"
#include "data/Database.h"
#include "data/Schema.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace lis::demo {

// Demo rows for one table of the schema, written through the bulk writer. The columns are checked
// against the schema at once, so the demo data cannot drift silently from the tables, and each
// value is written in its column's type (PostgreSQL refuses an integer for a text column).
class RowWriter {
public:
    // With a pipeline the rows are sent on its thread (BulkPipeline).
    RowWriter(Database &db, const SchemaModel &model, const QString &table, const QStringList &columns,
        BulkPipeline *pipeline = nullptr);
    ~RowWriter();
    RowWriter(const RowWriter &) = delete;
    RowWriter &operator=(const RowWriter &) = delete;

    void add(const QVariantList &values);
    void flush();
    qint64 written() const;
    const QString &table() const;

private:
    std::unique_ptr<BulkWriter> m_bulk;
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
