/*
 * Builds the SQL for the look-up hint grid and runs it. buildLookupStatement turns the typed text
 * into a LIKE pattern matched against one or more columns, then adds the configured filter, an
 * ORDER BY and a bound row limit; buildExactCodeStatement compares the code column exactly.
 * LookupQuery holds the configuration and checks its identifiers against the table's columns,
 * skipping the check while the identifier set stays the same. fetch runs a statement and wraps
 * each result row in a LookupRow whose column list is the select list that built it. Placeholders
 * are bound by position, so params must be appended in the order the SQL text adds its question
 * marks.
 */
#include "ui/LookupQuery.h"

#include <set>

namespace lis {

namespace {

// Columns are compared as text: codes are numbers in some tables (staff id) and text in others.
QString asText(const QString &column)
{
    return QStringLiteral("CAST(%1 AS TEXT)").arg(column);
}

QString likeTerm(const Dialect &dialect, const QString &column)
{
    // The backslash is declared as LIKE's escape character, which matches the escaping
    // lookupPattern applies. The operator comes from the dialect, so each database supplies its
    // own.
    return QStringLiteral("%1 %2 ? ESCAPE '\\'").arg(asText(column), dialect.likeOperator());
}

// Each condition becomes its own parenthesised group joined with AND: = for one value, IN with one
// placeholder per value otherwise. Its values are appended right after, so they line up with the
// marks. For example, {DEPT,[3]} then {KIND,[1,2]} with hasWhere false gives " WHERE (DEPT = ?)
// AND (KIND IN (?,?))" and params 3,1,2.
void appendFilter(const LookupConfig &config, QString &sql, Params &params, bool &hasWhere)
{
    for (const auto &cond : config.filter) {
        sql += hasWhere ? QStringLiteral(" AND (") : QStringLiteral(" WHERE (");
        hasWhere = true;
        if (cond.values.size() == 1) {
            sql += cond.column + QStringLiteral(" = ?");
        } else {
            QStringList marks;
            for (qsizetype i = 0; i < cond.values.size(); ++i)
                marks << QStringLiteral("?");
            sql += cond.column + QStringLiteral(" IN (") + marks.join(u',') + u')';
        }
        sql += u')';
        params += cond.values;
    }
}

// Values are read by position, so columns must be the same list that built the SELECT. editText
// joins the text columns with the separator; with none configured it is the first field's column
// alone.
LookupRow makeRow(const LookupConfig &config, const QStringList &columns, const Row &r)
{
    LookupRow row;
    row.columns = columns;
    for (int i = 0; i < columns.size(); ++i)
        row.values << r.value(i);
    const QStringList textCols = config.textColumns.isEmpty() ? QStringList { config.fields.front().column } : config.textColumns;
    QStringList parts;
    for (const QString &c : textCols)
        parts << row.text(c);
    row.editText = parts.join(config.textSeparator);
    return row;
}

} // namespace

QVariant LookupRow::value(const QString &column) const
{
    // Names are matched ignoring case. An unknown name returns an invalid QVariant, so text()
    // gives an empty string.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(column, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

QVariantMap LookupRow::toMap() const
{
    QVariantMap map;
    for (int i = 0; i < columns.size(); ++i)
        map.insert(columns[i], values.value(i));
    return map;
}

QStringList LookupRow::texts() const
{
    QStringList out;
    for (const QVariant &v : values)
        out << v.toString();
    return out;
}

bool isDigitsOnly(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString lookupPattern(const QString &typed, MatchDirection direction)
{
    // Only trimming and lower-casing happen here; escaping is done per piece, so the % and _
    // wildcards added below are never escaped.
    const QString text = typed.trimmed().toLower();
    switch (direction) {
    case MatchDirection::Prefix:
        return Dialect::escapeLike(text) + u'%';
    case MatchDirection::Contains:
        return u'%' + Dialect::escapeLike(text) + u'%';
    case MatchDirection::InOrder: {
        // Every character (a Chinese character is one) may have anything before it.
        QString out;
        // Working on UCS-4 code points keeps a character outside the BMP, stored as two UTF-16
        // units, as one step. "ab" becomes "%a%b%".
        const QList<uint> points = text.toUcs4();
        for (uint cp : points)
            out += u'%' + Dialect::escapeLike(QString::fromUcs4(reinterpret_cast<const char32_t *>(&cp), 1));
        return out + u'%';
    }
    }
    return {};
}

QStringList lookupSelectColumns(const LookupConfig &config)
{
    QStringList cols;
    // The check ignores case and keeps the first spelling. Empty names, such as an unset memo
    // column, are skipped, so the select list never names a column twice.
    auto add = [&](const QString &c) {
        if (!c.isEmpty() && !cols.contains(c, Qt::CaseInsensitive))
            cols << c;
    };
    for (const auto &f : config.fields)
        add(f.column);
    add(config.memoColumn);
    for (const QString &c : config.textColumns)
        add(c);
    return cols;
}

LookupStatement buildLookupStatement(const LookupConfig &config, const Dialect &dialect, const QString &typed)
{
    config.check();
    LookupStatement st;
    st.sql = QStringLiteral("SELECT ") + lookupSelectColumns(config).join(u',') + QStringLiteral(" FROM ") + config.table;

    const QString text = typed.trimmed();
    const QString pattern = lookupPattern(text, config.direction);
    const bool digits = isDigitsOnly(text);
    bool hasWhere = false;
    QStringList order;
    auto addOrder = [&](const QString &c) {
        if (!c.isEmpty() && !order.contains(c, Qt::CaseInsensitive))
            order << c;
    };
    addOrder(config.orderColumn);

    if (!text.isEmpty()) {
        QStringList searched;
        auto search = [&](const QString &c) {
            if (!c.isEmpty() && !searched.contains(c, Qt::CaseInsensitive))
                searched << c;
        };
        // With All, the code, pinyin and wubi columns are searched together. The name column is
        // searched only when neither pinyin nor wubi is configured.
        if (config.searchColumn == LookupColumn::All) {
            search(config.codeColumn);
            search(config.pinyinColumn);
            search(config.wubiColumn);
            if (config.pinyinColumn.isEmpty() && config.wubiColumn.isEmpty())
                search(config.nameColumn);
            addOrder(config.codeColumn);
        } else {
            const QString column = config.columnFor(config.searchColumn);
            search(column);
            // A number typed into a name or pinyin search is taken as a code as well.
            if (digits) {
                search(config.codeColumn);
                // With digits, the code leads the ordering. Searching names for "12" gives the
                // searched columns [name, code] and ORDER BY orderColumn, code, name.
                addOrder(config.codeColumn);
            }
            addOrder(column);
            // Rows alike in the search column keep a stable order.
            addOrder(config.codeColumn);
        }
        QStringList terms;
        for (const QString &c : searched) {
            terms << likeTerm(dialect, c);
            st.params << pattern;
        }
        // Each searched column gets its own term and its own copy of the pattern. An All search
        // over three columns binds the pattern three times, before any filter value.
        st.sql += QStringLiteral(" WHERE (") + terms.join(QStringLiteral(" OR ")) + u')';
        hasWhere = true;
    } else {
        // Empty text adds no search condition: the filter alone limits the rows, which are ordered
        // by code after any orderColumn.
        addOrder(config.codeColumn);
    }
    appendFilter(config, st.sql, st.params, hasWhere);
    // LIMIT is the last placeholder, so rowLimit is appended after the filter values.
    st.sql += QStringLiteral(" ORDER BY ") + order.join(u',') + QStringLiteral(" LIMIT ?");
    st.params << config.rowLimit;
    return st;
}

LookupStatement buildExactCodeStatement(const LookupConfig &config, const QString &typed)
{
    config.check();
    LookupStatement st;
    // UPPER on the column and on the bound text makes the comparison ignore case: typed "ab12"
    // finds stored "AB12".
    st.sql = QStringLiteral("SELECT ") + lookupSelectColumns(config).join(u',') + QStringLiteral(" FROM ") + config.table
        + QStringLiteral(" WHERE UPPER(") + asText(config.codeColumn) + QStringLiteral(") = ?");
    st.params << typed.trimmed().toUpper();
    // The code condition already opened the WHERE, so the filter joins it with AND.
    bool hasWhere = true;
    appendFilter(config, st.sql, st.params, hasWhere);
    // Two rows are enough to know the code is not unique.
    st.sql += QStringLiteral(" LIMIT 2");
    return st;
}

LookupQuery::LookupQuery(Database &db, LookupConfig config)
    : m_db(db)
    , m_config(std::move(config))
{
}

void LookupQuery::setConfig(LookupConfig config)
{
    m_config = std::move(config);
    // Clearing the key makes the next verify read the table's columns again.
    m_verifiedFor.clear();
}

void LookupQuery::setRowLimit(int limit)
{
    // Zero or a negative limit is ignored, and the previous limit stays.
    if (limit > 0)
        m_config.rowLimit = limit;
}

void LookupQuery::setFilter(std::vector<LookupCondition> filter)
{
    m_config.filter = std::move(filter);
    m_verifiedFor.clear();
}

void LookupQuery::verify()
{
    m_config.check();
    // The upper-cased identifier list is the cache key. Changing any table or column name, or its
    // case, forces a new check, while an unchanged set skips the database entirely.
    const QString key = m_config.identifiers().join(u',').toUpper();
    if (m_verifiedFor == key)
        return;
    const std::vector<QString> existing = m_db.columnsOf(m_config.table);
    // An empty column list is taken to mean the table or view is absent.
    if (existing.empty())
        throw LookupConfigError(QStringLiteral("look-up table %1 does not exist").arg(m_config.table).toStdString());
    const std::set<QString> known(existing.begin(), existing.end());
    const QStringList ids = m_config.identifiers();
    // Each identifier after the first is looked up upper-cased among the names the database
    // returned.
    for (qsizetype i = 1; i < ids.size(); ++i)
        if (!known.count(ids[i].toUpper()))
            throw LookupConfigError(QStringLiteral("look-up table %1 has no column %2").arg(m_config.table, ids[i]).toStdString());
    // The key is stored only after every check passed, so a configuration that failed is checked
    // again on the next call.
    m_verifiedFor = key;
}

std::vector<LookupRow> LookupQuery::fetch(const LookupStatement &st)
{
    const QStringList columns = lookupSelectColumns(m_config);
    std::vector<LookupRow> out;
    m_db.forEach(st.sql, st.params, [&](const Row &r) { out.push_back(makeRow(m_config, columns, r)); });
    return out;
}

std::vector<LookupRow> LookupQuery::search(const QString &typed)
{
    verify();
    return fetch(buildLookupStatement(m_config, m_db.dialect(), typed));
}

std::optional<LookupRow> LookupQuery::exactCode(const QString &typed)
{
    // Blank text returns nullopt before any verification or database access.
    if (typed.trimmed().isEmpty())
        return std::nullopt;
    verify();
    std::vector<LookupRow> rows = fetch(buildExactCodeStatement(m_config, typed));
    // With LIMIT 2, no row and two rows both give nullopt: a code that is missing or not unique
    // selects nothing.
    if (rows.size() != 1)
        return std::nullopt;
    return rows.front();
}

bool LookupQuery::boldFirstColumn(Database &db)
{
    // Only the first character of VALUE0 is compared, so any value beginning with "Y" turns bold
    // on.
    return db.scalarText(
               QStringLiteral("SELECT SUBSTR(VALUE0, 1, 1) FROM XT_XTCS00 WHERE NAME00 = ?"), { QStringLiteral("XT_SRFSLXSCT") }, {})
        == QStringLiteral("Y");
}

} // namespace lis
