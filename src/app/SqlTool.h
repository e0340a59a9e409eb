#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace lis {

class Database;

// The free query tool ("辅助查询工具") for administrators. It only reads: the statement must be a
// single SELECT (or WITH ... SELECT), and it runs in a read-only transaction (PostgreSQL) or with
// the connection switched to query-only (SQLite), so nothing can change whatever the text says.
namespace sqltool_text {
inline QString caption()
{
    return QStringLiteral("辅助查询工具");
}
inline QString run()
{
    return QStringLiteral("执行(&E)");
}
inline QString close()
{
    return QStringLiteral("关闭(&C)");
}
inline QString empty()
{
    return QStringLiteral("请输入查询语句!");
}
inline QString onlySelect()
{
    return QStringLiteral("辅助查询工具只能执行一条查询语句(SELECT)!");
}
inline QString rowsShown(int n)
{
    return QStringLiteral("共%1条记录").arg(n);
}
inline QString rowsTruncated(int n)
{
    return QStringLiteral("只显示前%1条记录").arg(n);
}
} // namespace sqltool_text

// Refusal message for a statement the tool does not run, or nothing when it may run.
std::optional<QString> checkQueryText(const QString &sql);

struct QueryResult {
    QStringList columns;
    std::vector<QVariantList> rows;
    bool truncated = false;
    QString error; // the engine's text when the statement failed
};

// Runs a checked statement read-only, keeping at most maxRows rows.
QueryResult runReadOnlyQuery(Database &db, const QString &sql, int maxRows = 5000);

} // namespace lis
