/*
 * Gives the captions and cycling order of the look-up search column and match direction, and
 * checks a LookupConfig before use. identifiers collects every table and column name the
 * configuration uses, problem runs them through isSqlIdentifier along with the structural checks,
 * and check turns a non-empty problem into a LookupConfigError. columnFor maps the chosen search
 * column onto a configured column name.
 */
#include "ui/LookupConfig.h"

#include <QRegularExpression>

namespace lis {

QString lookupColumnCaption(LookupColumn column)
{
    switch (column) {
    case LookupColumn::Code:
        return QStringLiteral("编码");
    case LookupColumn::Name:
        return QStringLiteral("名称");
    case LookupColumn::Pinyin:
        return QStringLiteral("拼音码");
    case LookupColumn::Wubi:
        return QStringLiteral("五笔码");
    case LookupColumn::All:
        return QStringLiteral("所有");
    }
    return {};
}

std::optional<LookupColumn> lookupColumnFromCaption(const QString &caption)
{
    // The caption is trimmed and compared exactly against each of the five, so any caption
    // lookupColumnCaption produces maps back to its column.
    const QString c = caption.trimmed();
    for (LookupColumn col : { LookupColumn::Code, LookupColumn::Name, LookupColumn::Pinyin, LookupColumn::Wubi, LookupColumn::All })
        if (lookupColumnCaption(col) == c)
            return col;
    return std::nullopt;
}

QString matchDirectionCaption(MatchDirection direction)
{
    switch (direction) {
    case MatchDirection::Prefix:
        return QStringLiteral("向后");
    case MatchDirection::Contains:
        return QStringLiteral("前后");
    case MatchDirection::InOrder:
        return QStringLiteral("完全");
    }
    return {};
}

// Cycles Code, Name, Pinyin, Wubi, All and back to Code; the direction below cycles Prefix,
// Contains, InOrder.
LookupColumn nextLookupColumn(LookupColumn column)
{
    switch (column) {
    case LookupColumn::Code:
        return LookupColumn::Name;
    case LookupColumn::Name:
        return LookupColumn::Pinyin;
    case LookupColumn::Pinyin:
        return LookupColumn::Wubi;
    case LookupColumn::Wubi:
        return LookupColumn::All;
    case LookupColumn::All:
        return LookupColumn::Code;
    }
    return LookupColumn::Code;
}

MatchDirection nextMatchDirection(MatchDirection direction)
{
    switch (direction) {
    case MatchDirection::Prefix:
        return MatchDirection::Contains;
    case MatchDirection::Contains:
        return MatchDirection::InOrder;
    case MatchDirection::InOrder:
        return MatchDirection::Prefix;
    }
    return MatchDirection::Prefix;
}

bool isSqlIdentifier(const QString &name)
{
    // Compiled once; one leading letter or underscore plus up to 62 more gives at most 63
    // characters, and dots, quotes, spaces or non-ASCII letters fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString LookupConfig::columnFor(LookupColumn column) const
{
    QString chosen;
    switch (column) {
    case LookupColumn::Code:
        chosen = codeColumn;
        break;
    case LookupColumn::Name:
        chosen = nameColumn;
        break;
    case LookupColumn::Pinyin:
        chosen = pinyinColumn;
        break;
    case LookupColumn::Wubi:
        chosen = wubiColumn;
        break;
    // All resolves to the code column here.
    case LookupColumn::All:
        chosen = codeColumn;
        break;
    }
    // An unconfigured column falls back: no pinyinColumn gives nameColumn, and with no nameColumn
    // either, codeColumn.
    if (chosen.isEmpty())
        chosen = nameColumn.isEmpty() ? codeColumn : nameColumn;
    return chosen;
}

QStringList LookupConfig::identifiers() const
{
    QStringList out { table };
    for (const auto &f : fields)
        out << f.column;
    // Empty optional columns are skipped, but an empty field or text column is kept and then fails
    // the identifier check in problem().
    for (const QString &c : { codeColumn, nameColumn, pinyinColumn, wubiColumn, orderColumn, memoColumn })
        if (!c.isEmpty())
            out << c;
    for (const auto &cond : filter)
        out << cond.column;
    out << textColumns;
    return out;
}

QString LookupConfig::problem() const
{
    if (table.isEmpty())
        return QStringLiteral("look-up without a table");
    if (fields.empty())
        return QStringLiteral("look-up on %1 without columns").arg(table);
    if (codeColumn.isEmpty())
        return QStringLiteral("look-up on %1 without a code column").arg(table);
    if (rowLimit <= 0)
        return QStringLiteral("look-up on %1 with row limit %2").arg(table).arg(rowLimit);
    // Checks run in order and the first failure is returned, so a missing table is reported before
    // any bad identifier.
    for (const QString &id : identifiers())
        if (!isSqlIdentifier(id))
            return QStringLiteral("look-up on %1: \"%2\" is not a plain identifier").arg(table, id);
    for (const auto &cond : filter)
        if (cond.values.isEmpty())
            return QStringLiteral("look-up on %1: filter on %2 without values").arg(table, cond.column);
    return {};
}

void LookupConfig::check() const
{
    const QString p = problem();
    // The message is converted with toStdString, which encodes it as UTF-8.
    if (!p.isEmpty())
        throw LookupConfigError(p.toStdString());
}

} // namespace lis
