/*
 * Builds the editable table models of the pickup settings window: item assignments, pickup-time
 * rules, pickup places and weekday prefixes, each bound to its table through TableModel with its
 * columns, filter and sort order. checkRow refuses a row while a required cell is blank.
 * checkDelete looks the row's stored number up in JY_QDPZ00 and refuses while any item still
 * refers to it. newRowDefaults numbers a new row one past the largest number the model currently
 * holds.
 */
#include "specimen/PickupModels.h"

#include "specimen/SpecimenTexts.h"

#include <algorithm>

namespace lis::specimen {

namespace cols = texts::pickupWindow;
namespace msgs = texts::pickup;

namespace {

// The column is typed Integer; `key` is copied onto it, and each model's number or weekday column
// sets it.
TableColumn integerColumn(const char *name, QString caption, bool key = false)
{
    TableColumn c { QString::fromLatin1(name), std::move(caption), TableColumn::Type::Integer };
    c.key = key;
    return c;
}

TableColumn textColumn(const char *name, QString caption, bool key = false)
{
    TableColumn c { QString::fromLatin1(name), std::move(caption) };
    c.key = key;
    return c;
}

// A null cell, or one whose text is empty after trimming, counts as blank, so a cell of spaces
// still fails checkRow.
bool blank(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Only the rows the model holds are scanned, so rows its filter hides are ignored; with no rows
// the result is 0 and the first new number is 1. A cell that is not a number reads as 0.
qint64 largestShown(const TableModel &m, int column)
{
    qint64 largest = 0;
    for (int r = 0; r < m.rowCount(); ++r)
        largest = std::max(largest, m.value(r, column).toLongLong());
    return largest;
}

} // namespace

PickupAssignmentModel::PickupAssignmentModel(Database &db, QObject *parent)
    : TableModel(
        db, QStringLiteral("JY_QDPZ00"),
        [] {
            // The item number is the key and cannot be edited; the name beside it is not stored
            // but read through the subquery on BM_ZLZD00 below.
            TableColumn item = integerColumn("ZLXMID", cols::item(), true);
            item.editable = false;
            TableColumn name { QStringLiteral("ZLXMMC"), cols::itemName() };
            name.expression = QStringLiteral("(SELECT z.ZLXMMC FROM BM_ZLZD00 z WHERE z.ZLXMID = JY_QDPZ00.ZLXMID)");
            return std::vector<TableColumn> { item, name, integerColumn("SJID00", cols::time()), integerColumn("DDID00", cols::place()),
                textColumn("SFSY00", cols::inUse()) };
        }(),
        parent)
{
    setOrderBy(QStringLiteral("ZLXMID"));
}

std::optional<CellProblem> PickupAssignmentModel::checkRow(int row) const
{
    if (blank(value(row, Time)))
        return problem(row, Time, msgs::assignmentIncomplete());
    if (blank(value(row, Place)))
        return problem(row, Place, msgs::assignmentIncomplete());
    return std::nullopt;
}

PickupTimeModel::PickupTimeModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_QDSJ00"),
        { integerColumn("SJID00", cols::number(), true), textColumn("SJ0000", cols::time()), textColumn("LX0000", cols::type()) }, parent)
{
    // Rows numbered 0 or below never reach this grid, so they are neither shown nor counted by
    // largestShown.
    setFilter(QStringLiteral("SJID00 > 0"));
    setOrderBy(QStringLiteral("SJID00"));
}

std::optional<CellProblem> PickupTimeModel::checkRow(int row) const
{
    if (blank(value(row, Number)))
        return problem(row, Number, msgs::numberEmpty());
    if (blank(value(row, Text)))
        return problem(row, Text, msgs::ruleTextEmpty());
    if (blank(value(row, Type)))
        return problem(row, Type, msgs::typeEmpty());
    return std::nullopt;
}

std::optional<CellProblem> PickupTimeModel::checkDelete(int row) const
{
    // originalValue gives the number as loaded, so an edited but unsaved number in the cell does
    // not decide whether the stored rule is still assigned.
    if (database().firstRow(QStringLiteral("SELECT ZLXMID FROM JY_QDPZ00 WHERE SJID00 = ? LIMIT 1"), { originalValue(row, Number) }))
        return problem(row, Number, msgs::timeAssigned());
    return std::nullopt;
}

void PickupTimeModel::newRowDefaults(int row)
{
    // Example: with rules 1, 2 and 5 shown, the new row gets 6.
    setValue(row, Number, largestShown(*this, Number) + 1);
}

PickupPlaceModel::PickupPlaceModel(Database &db, QObject *parent)
    : TableModel(
        db, QStringLiteral("JY_QDDD00"), { integerColumn("DDID00", cols::number(), true), textColumn("DDMC00", cols::place()) }, parent)
{
    setOrderBy(QStringLiteral("DDID00"));
}

std::optional<CellProblem> PickupPlaceModel::checkRow(int row) const
{
    if (blank(value(row, Number)))
        return problem(row, Number, msgs::numberEmpty());
    return std::nullopt;
}

std::optional<CellProblem> PickupPlaceModel::checkDelete(int row) const
{
    if (database().firstRow(QStringLiteral("SELECT ZLXMID FROM JY_QDPZ00 WHERE DDID00 = ? LIMIT 1"), { originalValue(row, Number) }))
        return problem(row, Number, msgs::placeAssigned());
    return std::nullopt;
}

void PickupPlaceModel::newRowDefaults(int row)
{
    setValue(row, Number, largestShown(*this, Number) + 1);
}

PickupPrefixModel::PickupPrefixModel(Database &db, QObject *parent)
    : TableModel(
        db, QStringLiteral("JY_QDXHQZ"), { textColumn("CJXQ00", cols::weekday(), true), textColumn("QZMC00", cols::prefix()) }, parent)
{
}

} // namespace lis::specimen
