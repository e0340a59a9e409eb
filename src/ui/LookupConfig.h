#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lis {

// Which column the typed text is matched against. "All" searches code, pinyin and Wubi together.
enum class LookupColumn { Code, Name, Pinyin, Wubi, All };

// How the typed text is matched: "向后" a prefix, "前后" anywhere, "完全" the typed characters in order
// with anything between them.
enum class MatchDirection { Prefix, Contains, InOrder };

// Captions as the pop-up menu and the personal settings show them ("编码", "名称", "拼音码", "五笔码", "所有").
QString lookupColumnCaption(LookupColumn column);
// The caption back to the column; nullopt for any other text.
std::optional<LookupColumn> lookupColumnFromCaption(const QString &caption);
// "向后", "前后", "完全".
QString matchDirectionCaption(MatchDirection direction);
LookupColumn nextLookupColumn(LookupColumn column);
MatchDirection nextMatchDirection(MatchDirection direction);

// One column of the hint grid: column name, caption, display width and visibility.
struct LookupField {
    QString column;
    QString caption;
    int width = 80;
    bool visible = true;
};

// An extra condition of every search: `column` equals one of `values` (bound, never pasted).
// Bind text for text columns and numbers for number columns: PostgreSQL does not compare across.
struct LookupCondition {
    QString column;
    QVariantList values;
};

// A developer's mistake in a look-up configuration (bad identifier, no columns). Never caused by
// what a user types.
class LookupConfigError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What one look-up edit searches and shows. Table and column names come only from the program's own
// configuration and are checked to be plain identifiers before any statement is built.
struct LookupConfig {
    QString table; // table or view searched
    std::vector<LookupField> fields; // columns of the hint grid, in order
    QString codeColumn; // code (also what a scanner types)
    QString nameColumn;
    QString pinyinColumn; // optional
    QString wubiColumn; // optional
    QString orderColumn; // optional first sort column
    QString memoColumn; // optional: shown under the grid for the current row
    std::vector<LookupCondition> filter;
    int rowLimit = 30;
    MatchDirection direction = MatchDirection::Prefix;
    LookupColumn searchColumn = LookupColumn::Pinyin;
    // The edit text of a chosen row: these columns joined by the separator. Empty: the first field.
    QStringList textColumns;
    QString textSeparator = QStringLiteral("|");
    int popupWidth = 0; // 0: as wide as the visible columns need

    // The column that `column` resolves to for this configuration: a column without a configured
    // name falls back to the name column, then the code column.
    QString columnFor(LookupColumn column) const;
    // Every identifier the configuration uses (table first).
    QStringList identifiers() const;
    // Empty when the configuration can be used; otherwise what is wrong with it.
    QString problem() const;
    void check() const; // throws LookupConfigError with problem()
};

// A plain SQL identifier: a letter or underscore, then letters, digits or underscores, at most 63.
bool isSqlIdentifier(const QString &name);

} // namespace lis
