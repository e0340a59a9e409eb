#pragma once

#include "data/Dialect.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lis {

class Database;

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Text;
    int width = 0;
    bool notNull = false;
    QString defaultValue; // literal SQL default shared by both engines ('N', 0, ...)
};

struct TableDef {
    QString name;
    std::vector<ColumnDef> columns;
    QStringList primaryKey;
    bool hasColumn(const QString &column) const;
};

struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    // A partial index: only the rows this condition (fixed SQL both engines read alike) holds for.
    QString where;
};

// A view in the SQL both engines share. The text may hold {TODAY} (server date as YYYYMMDD).
struct ViewDef {
    QString name;
    QString sql;
};

// A function SQL calls by name. On PostgreSQL a schema step creates it from `postgres` (a whole
// CREATE OR REPLACE FUNCTION statement); on SQLite the program registers the same function on
// every connection (SqlFunctions.h), so the step only records that it exists from then on.
struct FunctionDef {
    QString name;
    QString postgres;
};

struct SequenceDef {
    QString name;
    qint64 start = 1;
};

// Builds a table from a compact column list: "NAME TYPE[width][!][=default], ..." where TYPE is
// T text, I integer, N number, R real, B blob; "!" makes the column NOT NULL.
// Example: table("JY_BBZD00", "BBID00 T5!, BBMC00 T40, YXBZ00 T1='Y'", "BBID00").
TableDef table(const QString &name, const QString &columns, const QString &primaryKey = {});
IndexDef index(const QString &name, const QString &table, const QString &columns, bool unique = false);

// One step of the schema's history. A database at version N has had migrations 1..N applied.
struct Migration {
    int version = 0;
    QString description;
    std::vector<TableDef> tables;
    std::vector<std::pair<QString, ColumnDef>> addedColumns; // (table, column) added to existing tables
    std::vector<SequenceDef> sequences;
    std::vector<IndexDef> indexes;
    std::vector<QString> droppedIndexes; // indexes this step removes (before it creates its own)
    std::vector<FunctionDef> functions; // created before the views, which may call them
    std::vector<ViewDef> views; // created (or replaced) after the tables
    std::vector<QString> droppedViews; // views this step removes
    std::function<void(Database &)> data; // row changes that come with the step, run last
};

// The schema as a whole, replayed from the migrations: what `check` expects to find.
struct SchemaModel {
    std::vector<TableDef> tables;
    std::vector<ViewDef> views;
    std::vector<SequenceDef> sequences;
    std::vector<IndexDef> indexes;
    std::vector<FunctionDef> functions;
    const TableDef *findTable(const QString &name) const;
};

QString createTableSql(const Dialect &dialect, const TableDef &table);
QString createIndexSql(const IndexDef &index);
QString viewSql(const Dialect &dialect, const ViewDef &view);

} // namespace lis
