#pragma once

#include "data/Dialect.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace lis {

class Database;

// The one way loads write many rows (data generation, analyser results, imports): on SQLite a
// single-row INSERT prepared once and bound through SQLite's own API on UTF-8 values; on
// PostgreSQL the rows stream through COPY ... FROM STDIN on the workstation's connection. Values
// never become SQL text either way.
//
// The writer works inside the caller's transaction, which decides what is kept: a batch is one
// transaction with its sequences moved inside it. Rows may reach the database only at flush()
// (PostgreSQL buffers them), so flush before reading them back or before writing rows that refer to
// them in another writer's table; flush() runs on its own when the buffer grows large.
class BulkWriter {
public:
    struct Column {
        QString name;
        ColumnType type = ColumnType::Text;
    };

    static std::unique_ptr<BulkWriter> create(Database &db, const QString &table, std::vector<Column> columns);
    virtual ~BulkWriter();
    BulkWriter(const BulkWriter &) = delete;
    BulkWriter &operator=(const BulkWriter &) = delete;

    // One row, values in column order. A null QVariant (or an empty text in a numeric column) is
    // NULL; other values are converted to the column's type.
    void add(const QVariantList &values);
    // Sends what is buffered. Failures throw DbError with the engine's message.
    virtual void flush() = 0;
    // Rows handed to the writer (written or still buffered).
    qint64 rows() const { return m_rows; }
    const QString &table() const { return m_table; }
    const std::vector<Column> &columns() const { return m_columns; }

protected:
    BulkWriter(Database &db, QString table, std::vector<Column> columns);
    virtual void addRow(const QVariantList &values) = 0;

    Database &m_db;
    QString m_table;
    std::vector<Column> m_columns;
    qint64 m_rows = 0;
};

} // namespace lis
