/*
 * Turns the engine-neutral requests declared in Dialect into SQL text for SQLite or PostgreSQL. It
 * covers column type names, the server's current date and time, the case-insensitive LIKE
 * operator, and escaping a value so that it matches literally in a LIKE pattern.
 */
#include "data/Dialect.h"

namespace lis {

QString Dialect::typeName(ColumnType type, int width) const
{
    switch (type) {
    case ColumnType::Text:
        // Only PostgreSQL uses a declared width: Text with width 40 becomes VARCHAR(40), while a
        // width of 0 or less gives TEXT. SQLite always gets TEXT.
        if (isPostgres())
            return width > 0 ? QStringLiteral("VARCHAR(%1)").arg(width) : QStringLiteral("TEXT");
        return QStringLiteral("TEXT");
    case ColumnType::Integer:
        return isPostgres() ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    case ColumnType::Number:
        return QStringLiteral("NUMERIC");
    case ColumnType::Real:
        return isPostgres() ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case ColumnType::Blob:
        return isPostgres() ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    // Reached only for a value outside the listed enumerators, and falls back to text.
    return QStringLiteral("TEXT");
}

QString Dialect::todayExpr() const
{
    return isPostgres() ? QStringLiteral("to_char(LOCALTIMESTAMP, 'YYYYMMDD')")
                        : QStringLiteral("strftime('%Y%m%d', 'now', 'localtime')");
}

QString Dialect::nowTimeExpr() const
{
    return isPostgres() ? QStringLiteral("to_char(LOCALTIMESTAMP, 'HH24:MI:SS')")
                        : QStringLiteral("strftime('%H:%M:%S', 'now', 'localtime')");
}

QString Dialect::likeOperator() const
{
    return isPostgres() ? QStringLiteral("ILIKE") : QStringLiteral("LIKE");
}

QString Dialect::escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        // Each special character gets a backslash in front of it, so "50%_a" becomes "50\%\_a".
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace lis
