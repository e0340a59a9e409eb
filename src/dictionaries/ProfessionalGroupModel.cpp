/*
 * Implements the professional group dictionary (BM_JYZYZB) on top of TableModel. checkRow
 * validates the number range, name, flag and uniqueness, and refuses to renumber a group whose old
 * number is still used. beforeInsert fills an empty number with the next free one inside the save
 * and derives the short codes from the name. beforeUpdate derives them again only when the name
 * changed.
 */
#include "dictionaries/ProfessionalGroupModel.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

#include <algorithm>

namespace lis {

namespace t = dictionaries::texts;

// The number is a key the user may type. The pinyin and wubi columns are not editable, because
// beforeInsert and beforeUpdate fill them from the name.
ProfessionalGroupModel::ProfessionalGroupModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("BM_JYZYZB"),
        {
            { QStringLiteral("ZYZBID"), t::group::id(), TableColumn::Type::Integer, true },
            { QStringLiteral("ZYZBMC"), t::group::name() },
            { QStringLiteral("SYBZ00"), t::group::inUseFlag() },
            { QStringLiteral("PYSM00"), QStringLiteral("拼音码"), TableColumn::Type::Text, false, false },
            { QStringLiteral("WBSM00"), QStringLiteral("五笔码"), TableColumn::Type::Text, false, false },
        },
        parent)
{
    setOrderBy(QStringLiteral("ZYZBID"));
}

QVariant ProfessionalGroupModel::normalised(int, int column, const QVariant &value) const
{
    if (column == InUse)
        return value.toString().trimmed().toUpper();
    return value;
}

std::optional<CellProblem> ProfessionalGroupModel::checkRow(int row) const
{
    // Examples: a new row with an empty number passes; 0, 10000, or an empty number on a saved row
    // fail; any number from 1 to 9999 passes.
    const QVariant id = value(row, Id);
    // Left empty on a new row: the next free number is taken when it is saved.
    if (!(id.isNull() && rowState(row) == RowState::Inserted) && (id.isNull() || id.toLongLong() < 1 || id.toLongLong() > kMaxId))
        return problem(row, Id, t::group::badId());
    if (text(row, Name).trimmed().isEmpty())
        return problem(row, Name, t::group::nameEmpty());
    if (!admin::isFlag(text(row, InUse)))
        return problem(row, InUse, t::common::flagYesNo(t::group::inUseFlag()));
    // Duplicate numbers are checked only when a number is present, because an empty number is
    // assigned only at save time.
    if (!id.isNull() && admin::keyTaken(*this, row, { Id }))
        return problem(row, Id, t::group::duplicateId());
    if (admin::keyTaken(*this, row, { Name }))
        return problem(row, Name, t::group::duplicateName());
    // Renumbering is checked against the old number, because that is the number instruments and
    // treatment items still hold.
    if (rowState(row) == RowState::Changed && originalValue(row, Id) != id && idInUse(originalValue(row, Id)))
        return problem(row, Id, t::group::inUse());
    return std::nullopt;
}

bool ProfessionalGroupModel::idInUse(const QVariant &id) const
{
    // A number counts as used if either JY_JYYQZD or BM_ZLZD00 has it in ZYZBID.
    return admin::usedIn(database(), QStringLiteral("JY_JYYQZD"), QStringLiteral("ZYZBID"), id)
        || admin::usedIn(database(), QStringLiteral("BM_ZLZD00"), QStringLiteral("ZYZBID"), id);
}

std::optional<CellProblem> ProfessionalGroupModel::checkDelete(int row) const
{
    if (idInUse(originalValue(row, Id)))
        return problem(row, Id, t::group::inUse());
    return std::nullopt;
}

void ProfessionalGroupModel::newRowDefaults(int row)
{
    setValue(row, InUse, t::common::yes());
}

void ProfessionalGroupModel::beforeInsert(int row, Database &db)
{
    if (value(row, Id).isNull()) {
        // Inside the saving transaction: the highest number stored, and those this save adds.
        qint64 next = db.scalar(QStringLiteral("SELECT COALESCE(MAX(ZYZBID), 0) FROM BM_JYZYZB")).toLongLong() + 1;
        // This loop includes the row itself, which changes nothing because that row's number is
        // still null at this point.
        for (int other = 0; other < rowCount(); ++other)
            if (!value(other, Id).isNull())
                next = std::max(next, value(other, Id).toLongLong() + 1);
        setValue(row, Id, next);
    }
    // Runs on every insert, so each new group gets short codes derived from its name.
    admin::fillShortCodes(*this, row, Name, Pinyin, Wubi);
}

void ProfessionalGroupModel::beforeUpdate(int row, Database &)
{
    // Only a changed name refreshes the codes, so an update that changes just the flag leaves them
    // as they are.
    if (value(row, Name) != originalValue(row, Name))
        admin::fillShortCodes(*this, row, Name, Pinyin, Wubi);
}

} // namespace lis
