#pragma once

#include "data/Database.h"
#include "ui/LookupConfig.h"

#include <QStringList>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace lis {

// A statement with its bound values, ready for Database::rows.
struct LookupStatement {
    QString sql;
    Params params;
};

// One row of the hint grid: the selected columns in order (as the configuration names them) and
// their values. This is what the owning form receives when the row is chosen.
struct LookupRow {
    QStringList columns;
    QVariantList values;
    QString editText; // what the edit shows once the row is chosen

    QVariant value(const QString &column) const;
    QString text(const QString &column) const { return value(column).toString(); }
    // Column name -> value, for the form.
    QVariantMap toMap() const;
    // The value list of the edit: one text per column.
    QStringList texts() const;
};

// The LIKE pattern of the typed text: trimmed, lower-cased, escaped so that %, _ and \ match
// themselves, then shaped by the direction ("12" -> "12%", "%12%", "%1%2%").
QString lookupPattern(const QString &typed, MatchDirection direction);
// True when the text is one or more ASCII digits (a code typed into a name or pinyin search).
bool isDigitsOnly(const QString &text);

// The search statement for the typed text: the search column (and, for digits typed into a non-code
// search, the code column too) matched with the pattern, the filter, the order and the row limit.
LookupStatement buildLookupStatement(const LookupConfig &config, const Dialect &dialect, const QString &typed);
// The rows whose code is exactly the typed text (ignoring case): what a scanner's Enter picks.
LookupStatement buildExactCodeStatement(const LookupConfig &config, const QString &typed);

// Runs look-ups of one configuration. The configuration is checked before the first statement: plain
// identifiers only, and every column must exist in the table or view.
class LookupQuery {
public:
    LookupQuery(Database &db, LookupConfig config);

    const LookupConfig &config() const { return m_config; }
    void setConfig(LookupConfig config);
    void setSearchColumn(LookupColumn column) { m_config.searchColumn = column; }
    void setDirection(MatchDirection direction) { m_config.direction = direction; }
    void setRowLimit(int limit);
    void setFilter(std::vector<LookupCondition> filter);

    std::vector<LookupRow> search(const QString &typed);
    // The one row whose code equals the text; nullopt when none or more than one.
    std::optional<LookupRow> exactCode(const QString &typed);

    // System parameter XT_SRFSLXSCT: "Y" shows the first column of the hint grid in bold.
    static bool boldFirstColumn(Database &db);

private:
    void verify();
    std::vector<LookupRow> fetch(const LookupStatement &st);

    Database &m_db;
    LookupConfig m_config;
    QString m_verifiedFor; // the table whose columns were verified
};

// The selected columns of a configuration: the hint grid's fields, then the memo and text columns.
QStringList lookupSelectColumns(const LookupConfig &config);

} // namespace lis
