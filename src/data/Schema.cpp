/*
 * Turns a compact column-list text into table definitions, builds index definitions, and renders
 * CREATE TABLE, CREATE INDEX and CREATE VIEW statements for a dialect. Name lookups compare
 * without case. table() upper-cases column and key names but keeps the table name as given, while
 * index() upper-cases every name.
 */
#include "data/Schema.h"

#include <QRegularExpression>
#include <stdexcept>

namespace lis {

bool TableDef::hasColumn(const QString &column) const
{
    for (const auto &c : columns)
        if (c.name.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

const TableDef *SchemaModel::findTable(const QString &name) const
{
    for (const auto &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

TableDef table(const QString &name, const QString &columns, const QString &primaryKey)
{
    // Captures the name, one type letter, optional width digits, an optional "!" and an optional
    // default after "=". For example "YXBZ00 T1='Y'" gives YXBZ00, Text, width 1, nullable,
    // default 'Y'. The list is split on commas first, so a default cannot hold a comma.
    static const QRegularExpression columnPattern(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_#$]*)\s+([TINRB])(\d*)(!?)(?:\s*=\s*(.+?))?\s*$)"));
    TableDef def;
    def.name = name;
    for (const QString &part : columns.split(u',', Qt::SkipEmptyParts)) {
        if (part.trimmed().isEmpty())
            continue;
        const auto m = columnPattern.match(part);
        if (!m.hasMatch())
            throw std::logic_error(QStringLiteral("bad column definition in %1: %2").arg(name, part).toStdString());
        ColumnDef c;
        c.name = m.captured(1).toUpper();
        // The pattern admits only T, I, N, R and B, so one case always matches.
        switch (m.captured(2).at(0).unicode()) {
        case 'T': c.type = ColumnType::Text; break;
        case 'I': c.type = ColumnType::Integer; break;
        case 'N': c.type = ColumnType::Number; break;
        case 'R': c.type = ColumnType::Real; break;
        case 'B': c.type = ColumnType::Blob; break;
        }
        // With no digits the width is 0, and the dialect's typeName decides what that means.
        c.width = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        c.notNull = !m.captured(4).isEmpty();
        c.defaultValue = m.captured(5);
        // Names are already upper-cased here, so "a" and "A" count as the same column and throw.
        for (const auto &existing : def.columns)
            if (existing.name == c.name)
                throw std::logic_error(QStringLiteral("duplicate column %1.%2").arg(name, c.name).toStdString());
        def.columns.push_back(c);
    }
    // Each key column must be declared in the list, compared without case, and is stored
    // upper-cased in the order given.
    for (const QString &k : primaryKey.split(u',', Qt::SkipEmptyParts)) {
        const QString key = k.trimmed().toUpper();
        if (!def.hasColumn(key))
            throw std::logic_error(QStringLiteral("primary key column %1 missing in %2").arg(key, name).toStdString());
        def.primaryKey << key;
    }
    return def;
}

IndexDef index(const QString &name, const QString &table, const QString &columns, bool unique)
{
    IndexDef def;
    def.name = name.toUpper();
    def.table = table.toUpper();
    for (const QString &c : columns.split(u',', Qt::SkipEmptyParts))
        def.columns << c.trimmed().toUpper();
    def.unique = unique;
    return def;
}

QString createTableSql(const Dialect &dialect, const TableDef &t)
{
    QStringList parts;
    for (const auto &c : t.columns) {
        QString col = c.name + u' ' + dialect.typeName(c.type, c.width);
        if (c.notNull)
            col += QStringLiteral(" NOT NULL");
        if (!c.defaultValue.isEmpty())
            col += QStringLiteral(" DEFAULT ") + c.defaultValue;
        parts << col;
    }
    if (!t.primaryKey.isEmpty())
        parts << QStringLiteral("PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    return QStringLiteral("CREATE TABLE %1 (\n  %2\n)").arg(t.name, parts.join(QStringLiteral(",\n  ")));
}

QString createIndexSql(const IndexDef &i)
{
    // IF NOT EXISTS means running the statement again on an existing index does nothing. A
    // non-empty where turns it into a partial index.
    return QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
        .arg(i.unique ? QStringLiteral("UNIQUE ") : QString(), i.name, i.table, i.columns.join(QStringLiteral(", ")),
            i.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + i.where);
}

QString viewSql(const Dialect &dialect, const ViewDef &v)
{
    QString body = v.sql;
    // Every {TODAY} is replaced with the dialect's own expression before the view is created.
    body.replace(QStringLiteral("{TODAY}"), dialect.todayExpr());
    return QStringLiteral("CREATE VIEW %1 AS\n%2").arg(v.name, body);
}

} // namespace lis
