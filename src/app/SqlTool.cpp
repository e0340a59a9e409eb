/*
 * Runs ad-hoc queries typed by the user under read-only guards. checkQueryText blanks literals and
 * comments, then refuses empty text, several statements, anything not starting with SELECT or
 * WITH, and any data- or schema-changing keyword. runReadOnlyQuery applies that check, runs the
 * statement in the engine's read-only mode and gathers at most maxRows rows.
 */
#include "app/SqlTool.h"

#include "data/Database.h"

#include <QRegularExpression>

namespace lis {

namespace {

// The statement with comments and string literals blanked, so that keywords and semicolons
// inside them do not count.
QString blankLiteralsAndComments(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A quoted run, with doubled quotes as escapes, becomes two spaces, and an unclosed quote
        // blanks the rest of the text. For example, "SELECT 'a;b' FROM t;" becomes SELECT, blanks,
        // then "FROM t;", so the inner semicolon no longer counts.
        if (c == u'\'' || c == u'"') {
            const QChar quote = c;
            out += QLatin1Char(' ');
            ++i;
            while (i < sql.size()) {
                if (sql[i] == quote) {
                    if (i + 1 < sql.size() && sql[i + 1] == quote) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            out += QLatin1Char(' ');
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            // A line comment and its ending newline become one space.
            while (i < sql.size() && sql[i] != u'\n')
                ++i;
            out += QLatin1Char(' ');
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            i += 2;
            while (i + 1 < sql.size() && !(sql[i] == u'*' && sql[i + 1] == u'/'))
                ++i;
            // This steps onto the closing "/", which the loop's increment then passes; an unclosed
            // block comment blanks everything to the end.
            ++i;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

QString withoutTrailingSemicolons(QString sql)
{
    sql = sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    return sql;
}

} // namespace

std::optional<QString> checkQueryText(const QString &sql)
{
    const QString plain = withoutTrailingSemicolons(blankLiteralsAndComments(sql));
    if (plain.isEmpty())
        return app::texts::sqlTool::empty();
    // A semicolon that remains after the trailing ones are removed means a second statement.
    if (plain.contains(QLatin1Char(';')))
        return app::texts::sqlTool::onlySelect();
    // Leading parentheses are allowed, so "(SELECT 1)" passes.
    static const QRegularExpression start(QStringLiteral("^\\(*\\s*(SELECT|WITH)\\b"), QRegularExpression::CaseInsensitiveOption);
    if (!start.match(plain).hasMatch())
        return app::texts::sqlTool::onlySelect();
    // A WITH may carry a data-changing statement on PostgreSQL; the read-only transaction refuses it
    // anyway, but say so before running.
    static const QRegularExpression writing(QStringLiteral("\\b(INSERT|UPDATE|DELETE|MERGE|CREATE|DROP|ALTER|TRUNCATE|GRANT|REVOKE|"
                                                           "ATTACH|DETACH|PRAGMA|VACUUM|REINDEX)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    if (writing.match(plain).hasMatch())
        return app::texts::sqlTool::onlySelect();
    return std::nullopt;
}

QueryResult runReadOnlyQuery(Database &db, const QString &sql, int maxRows)
{
    QueryResult result;
    if (const auto refusal = checkQueryText(sql)) {
        result.error = *refusal;
        return result;
    }
    // The statement that runs keeps its literals and comments; only the trailing semicolons are
    // removed.
    const QString statement = withoutTrailingSemicolons(sql);
    auto collect = [&] {
        Statement st(db, statement);
        st.select();
        bool first = true;
        while (st.next()) {
            const Row row = st.row();
            if (first) {
                for (int c = 0; c < row.count(); ++c)
                    result.columns << row.columnName(c).toUpper();
                first = false;
            }
            // The limit is checked before a row is added, so reading row maxRows + 1 marks the
            // result truncated. With maxRows 0 the first row does this, yet the columns are still
            // taken.
            if (int(result.rows.size()) >= maxRows) {
                result.truncated = true;
                break;
            }
            QVariantList values;
            for (int c = 0; c < row.count(); ++c)
                values << row.value(c);
            result.rows.push_back(values);
        }
        // With no rows, the column names come from the query's record instead.
        if (first) {
            const QSqlRecord rec = st.query().record();
            for (int c = 0; c < rec.count(); ++c)
                result.columns << rec.fieldName(c).toUpper();
        }
    };
    try {
        if (db.isPostgres()) {
            // SET TRANSACTION must be the first statement of its own transaction.
            if (db.transactionDepth() != 0)
                throw DbError(DbError::Kind::Other, QStringLiteral("the query tool cannot run inside another transaction"));
            Transaction tx(db);
            db.exec(QStringLiteral("SET TRANSACTION READ ONLY"));
            collect();
            // The read-only transaction is rolled back after reading rather than committed.
            tx.rollback();
        } else {
            db.exec(QStringLiteral("PRAGMA query_only = 1"));
            try {
                collect();
            } catch (...) {
                // query_only is switched off again on every path out of collect, so later writes
                // on the connection are not refused.
                db.exec(QStringLiteral("PRAGMA query_only = 0"));
                throw;
            }
            db.exec(QStringLiteral("PRAGMA query_only = 0"));
        }
    } catch (const DbError &e) {
        // On an engine error, partial columns and rows are dropped and only the engine's text is
        // returned; other exceptions pass to the caller.
        result.columns.clear();
        result.rows.clear();
        result.error = e.engineText();
    }
    return result;
}

} // namespace lis
