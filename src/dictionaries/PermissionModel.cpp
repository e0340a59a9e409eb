/*
 * Implements the function right dictionary on top of TableModel. The constructor binds the
 * JY_QXZD00 columns and sort order, and normalised upper-cases type and code. checkRow and
 * checkDelete enforce the rules before a save, and beforeInsert numbers new rows during the save.
 * addMissingStandardRights compares the cached rows against admin::standardFunctionRights and
 * appends the absent ones, which are then checked and numbered like rows the user typed.
 */
#include "dictionaries/PermissionModel.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

#include <algorithm>

namespace lis {

namespace t = dictionaries::texts;

// The number column is an integer key that is not editable, because beforeInsert assigns it.
PermissionModel::PermissionModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_QXZD00"),
        {
            { QStringLiteral("QXID00"), t::permission::id(), TableColumn::Type::Integer, true, false },
            { QStringLiteral("QXLX00"), t::permission::type() },
            { QStringLiteral("QXGNDH"), t::permission::functionCode() },
            { QStringLiteral("QXGNMC"), t::permission::functionName() },
            { QStringLiteral("QXGNSM"), t::permission::description() },
        },
        parent)
{
    setOrderBy(QStringLiteral("QXLX00, QXGNDH"));
}

QVariant PermissionModel::normalised(int, int column, const QVariant &value) const
{
    // The checks compare type and code exactly, in upper case.
    if (column == Type || column == Code)
        return value.toString().trimmed().toUpper();
    return value;
}

int PermissionModel::addMissingStandardRights()
{
    int added = 0;
    for (const auto &right : admin::standardFunctionRights()) {
        bool present = false;
        // The comparison is exact and linear over the cached rows, so a row matches only when its
        // type and code equal the standard entry character for character.
        for (int row = 0; row < rowCount() && !present; ++row)
            present = text(row, Type) == right.type && text(row, Code) == right.code;
        if (present)
            continue;
        const int row = appendRow();
        // A negative row means the append failed; the loop stops and returns the count added so
        // far.
        if (row < 0)
            break;
        setValue(row, Type, right.type);
        setValue(row, Code, right.code);
        setValue(row, Name, right.name);
        ++added;
    }
    return added;
}

std::optional<CellProblem> PermissionModel::checkRow(int row) const
{
    const QString type = text(row, Type);
    if (type.isEmpty())
        return problem(row, Type, t::permission::typeEmpty());
    if (type.size() > kTypeLength)
        return problem(row, Type, t::permission::typeTooLong());
    const QString code = text(row, Code);
    if (code.isEmpty())
        return problem(row, Code, t::permission::codeEmpty());
    if (code.size() > kCodeLength)
        return problem(row, Code, t::permission::codeTooLong());
    if (text(row, Name).trimmed().isEmpty())
        return problem(row, Name, t::permission::nameEmpty());
    if (admin::keyTaken(*this, row, { Type, Code }))
        return problem(row, Code, t::permission::duplicate());
    // The usage query runs only when a saved row's type or code actually changed, and it uses the
    // row's number because grants reference the number.
    if (rowState(row) == RowState::Changed && (value(row, Type) != originalValue(row, Type) || value(row, Code) != originalValue(row, Code))
        && admin::usedIn(database(), QStringLiteral("JY_YGQXZD"), QStringLiteral("QXID00"), value(row, Id)))
        return problem(row, Code, t::permission::granted());
    return std::nullopt;
}

std::optional<CellProblem> PermissionModel::checkDelete(int row) const
{
    // Uses the stored number rather than the edited one, because grants reference what is already
    // in the database.
    if (admin::usedIn(database(), QStringLiteral("JY_YGQXZD"), QStringLiteral("QXID00"), originalValue(row, Id)))
        return problem(row, Code, t::permission::granted());
    return std::nullopt;
}

void PermissionModel::beforeInsert(int row, Database &db)
{
    // The next number inside the saving transaction, past those this save has already given out.
    qint64 next = db.scalar(QStringLiteral("SELECT COALESCE(MAX(QXID00), 0) FROM JY_QXZD00")).toLongLong() + 1;
    // The loop also moves past numbers already given to other rows in this save. For example, a
    // stored maximum of 12 and another new row already set to 13 give 14.
    for (int other = 0; other < rowCount(); ++other)
        if (other != row && !value(other, Id).isNull())
            next = std::max(next, value(other, Id).toLongLong() + 1);
    setValue(row, Id, next);
}

} // namespace lis
