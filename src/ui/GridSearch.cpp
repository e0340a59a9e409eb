/*
 * Turns a grid search dialog's input into a GridCriterion and applies it, either to step from row
 * to row with findRow or to hide rows through GridFilterProxy. rangeCriterion checks both limits
 * against the column type and returns either a criterion or the message conversionError builds;
 * text columns skip that check. matches reads cells with cellDate for dates and with the C locale
 * for numbers, so limits and cells are parsed the same way.
 */
#include "ui/GridSearch.h"

#include <QDateTime>
#include <QLocale>
#include <limits>

namespace lis {

// The names appear inside the conversion error message; the trailing empty return only covers a
// value outside the enum.
QString gridColumnTypeName(GridColumnType type)
{
    switch (type) {
    case GridColumnType::Text:
        return QStringLiteral("string");
    case GridColumnType::Date:
        return QStringLiteral("date");
    case GridColumnType::Float:
        return QStringLiteral("float");
    case GridColumnType::Int:
        return QStringLiteral("int");
    case GridColumnType::SmallInt:
        return QStringLiteral("smallint");
    }
    return {};
}

bool isRangeType(GridColumnType type)
{
    return type != GridColumnType::Text;
}

namespace gridsearch {
QDate defaultFromDate()
{
    return QDate(1990, 1, 1);
}
QDate defaultToDate()
{
    return QDate(2050, 12, 31);
}
QString defaultFromNumber()
{
    return QStringLiteral("-99999999");
}
QString defaultToNumber()
{
    return QStringLiteral("99999999");
}
} // namespace gridsearch

std::optional<QDate> cellDate(const QVariant &cell)
{
    if (cell.isNull())
        return std::nullopt;
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    // Text with a dash at position 4 takes its first ten characters as yyyy-MM-dd, so a trailing
    // time is dropped; otherwise the first eight are read as yyyyMMdd. Text shorter than eight
    // characters leaves d invalid and yields nullopt.
    const QString text = cell.toString().trimmed();
    QDate d;
    if (text.size() >= 10 && text[4] == u'-')
        d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    else if (text.size() >= 8)
        d = QDate::fromString(text.left(8), QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

namespace {

// Parses with the C locale, so a decimal comma or group separators fail; Text and Date columns
// never convert here.
std::optional<double> toNumber(const QString &text, GridColumnType type)
{
    const QString t = text.trimmed();
    const QLocale c = QLocale::c();
    bool ok = false;
    switch (type) {
    case GridColumnType::Float: {
        const double v = c.toDouble(t, &ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    case GridColumnType::Int: {
        const qlonglong v = c.toLongLong(t, &ok);
        return ok ? std::optional<double>(double(v)) : std::nullopt;
    }
    case GridColumnType::SmallInt: {
        // SmallInt is read as int and then bounded to qint16, so 40000 or -40000 gives nullopt.
        const int v = c.toInt(t, &ok);
        if (!ok || v < std::numeric_limits<qint16>::min() || v > std::numeric_limits<qint16>::max())
            return std::nullopt;
        return double(v);
    }
    default:
        return std::nullopt;
    }
}

QString conversionError(const QString &columnCaption, const QString &value, GridColumnType type)
{
    return QStringLiteral("“%1”列的值“%2”不能转换为%3类型，请重新输入！").arg(columnCaption, value, gridColumnTypeName(type));
}

} // namespace

bool GridCriterion::matches(const QVariant &cell) const
{
    switch (type) {
    case GridColumnType::Text:
        // An empty key matches every cell, null ones included.
        return text.isEmpty() || cell.toString().contains(text, caseSensitivity);
    case GridColumnType::Date: {
        const auto d = cellDate(cell);
        return d && *d >= from && *d <= to;
    }
    case GridColumnType::Float:
    case GridColumnType::Int:
    case GridColumnType::SmallInt: {
        // Every number type compares as double; a cell that is null or is not a C-locale number
        // never matches.
        if (cell.isNull())
            return false;
        bool ok = false;
        const double v = QLocale::c().toDouble(cell.toString().trimmed(), &ok);
        return ok && v >= low && v <= high;
    }
    }
    return false;
}

GridCriterion textCriterion(int column, const QString &text, Qt::CaseSensitivity cs)
{
    GridCriterion c;
    c.column = column;
    c.type = GridColumnType::Text;
    c.text = text;
    c.caseSensitivity = cs;
    return c;
}

GridCriterionCheck rangeCriterion(
    int column, const QString &columnCaption, GridColumnType type, const QString &fromText, const QString &toText)
{
    GridCriterionCheck out;
    GridCriterion c;
    c.column = column;
    c.type = type;
    // Text columns take the first text as the key with the default case-insensitive match; the
    // second text and the caption are not used.
    if (type == GridColumnType::Text) {
        out.criterion = textCriterion(column, fromText);
        return out;
    }
    if (type == GridColumnType::Date) {
        // The first limit is checked before the second, so the message names the first one that
        // fails.
        const auto from = cellDate(fromText);
        if (!from) {
            out.error = conversionError(columnCaption, fromText, type);
            return out;
        }
        const auto to = cellDate(toText);
        if (!to) {
            out.error = conversionError(columnCaption, toText, type);
            return out;
        }
        c.from = std::min(*from, *to);
        c.to = std::max(*from, *to);
    } else {
        const auto low = toNumber(fromText, type);
        if (!low) {
            out.error = conversionError(columnCaption, fromText, type);
            return out;
        }
        const auto high = toNumber(toText, type);
        if (!high) {
            out.error = conversionError(columnCaption, toText, type);
            return out;
        }
        // Limits are ordered here: from 10 and to 5 give low 5 and high 10.
        c.low = std::min(*low, *high);
        c.high = std::max(*low, *high);
    }
    out.criterion = c;
    return out;
}

int findRow(const QAbstractItemModel &model, const GridCriterion &criterion, int fromRow, bool forward)
{
    const int n = model.rowCount();
    if (n == 0 || criterion.column < 0 || criterion.column >= model.columnCount())
        return -1;
    // Outside the rows: start before the first (forward) or after the last (backward).
    int row = fromRow < 0 || fromRow >= n ? (forward ? -1 : n) : fromRow;
    for (int step = 0; step < n; ++step) {
        // The double modulo keeps the index in 0..n-1 when it goes below zero: with n = 5, row 0
        // backward gives 4 and row 4 forward gives 0. Over n steps an in-range fromRow is tested
        // last, after every other row.
        row = ((forward ? row + 1 : row - 1) % n + n) % n;
        if (criterion.matches(model.data(model.index(row, criterion.column))))
            return row;
    }
    return -1;
}

void GridFilterProxy::setCriterion(std::optional<GridCriterion> criterion)
{
    m_criterion = std::move(criterion);
    // invalidateFilter makes the proxy run filterAcceptsRow again for the source rows.
    invalidateFilter();
}

bool GridFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (!m_criterion)
        return true;
    const QAbstractItemModel *src = sourceModel();
    // A criterion on a column the source lacks hides nothing rather than every row.
    if (!src || m_criterion->column >= src->columnCount(sourceParent))
        return true;
    return m_criterion->matches(src->data(src->index(sourceRow, m_criterion->column, sourceParent)));
}

} // namespace lis
