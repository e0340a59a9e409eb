/*
 * Maintains the specimen dictionary BM_BBZD00. normalised trims the code and upper-cases the valid
 * flag as values come in, and checkRow applies the rules in order, stopping at the first broken
 * one. checkDelete and the rename check share codeInUse, and the insert and update hooks refill
 * the pinyin and Wubi codes from the name.
 */
#include "dictionaries/SpecimenSourceModel.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

namespace lis {

namespace t = dictionaries::texts;

SpecimenSourceModel::SpecimenSourceModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("BM_BBZD00"),
        {
            { QStringLiteral("BBID00"), t::specimen::code(), TableColumn::Type::Text, true },
            { QStringLiteral("BBMC00"), t::specimen::name() },
            { QStringLiteral("YWMC00"), t::specimen::englishName() },
            { QStringLiteral("PYSM00"), QStringLiteral("拼音码"), TableColumn::Type::Text, false, false },
            { QStringLiteral("WBSM00"), QStringLiteral("五笔码"), TableColumn::Type::Text, false, false },
            { QStringLiteral("YXBZ00"), t::specimen::valid() },
        },
        parent)
{
    setOrderBy(QStringLiteral("BBID00"));
}

QVariant SpecimenSourceModel::normalised(int, int column, const QVariant &value) const
{
    // Codes and flags are kept as typed but without surrounding blanks; the flag in upper case.
    if (column == Code)
        return value.toString().trimmed();
    if (column == Valid)
        return value.toString().trimmed().toUpper();
    return value;
}

std::optional<CellProblem> SpecimenSourceModel::checkRow(int row) const
{
    const QString code = text(row, Code);
    if (code.isEmpty())
        return problem(row, Code, t::specimen::codeEmpty());
    // After trimming, " 12345 " is five characters and passes; "123456" is refused.
    if (code.size() > kCodeLength)
        return problem(row, Code, t::specimen::codeTooLong());
    if (text(row, Name).trimmed().isEmpty())
        return problem(row, Name, t::specimen::nameEmpty());
    if (!admin::isFlag(text(row, Valid)))
        return problem(row, Valid, t::common::flagYesNo(t::specimen::valid()));
    if (admin::keyTaken(*this, row, { Code }))
        return problem(row, Code, t::specimen::duplicateCode());
    // Only an edited stored row can rename a code. The original code is the one looked up, since
    // the new one is not referenced yet; a new row has no original to protect.
    if (rowState(row) == RowState::Changed && originalValue(row, Code) != value(row, Code) && codeInUse(originalValue(row, Code)))
        return problem(row, Code, t::specimen::inUse());
    return std::nullopt;
}

bool SpecimenSourceModel::codeInUse(const QVariant &code) const
{
    // The dictionaries that name a specimen; requests keep the code they were taken with.
    Database &db = database();
    return admin::usedIn(db, QStringLiteral("JY_JYYQZD"), QStringLiteral("BBID00"), code)
        || admin::usedIn(db, QStringLiteral("BM_ZLZD00"), QStringLiteral("BBID00"), code)
        || admin::usedIn(db, QStringLiteral("BM_JYXMBB"), QStringLiteral("BBID00"), code)
        || admin::usedIn(db, QStringLiteral("JY_XMCKZ0"), QStringLiteral("BBID00"), code);
}

std::optional<CellProblem> SpecimenSourceModel::checkDelete(int row) const
{
    // The original value is checked, so a code edited and then deleted before saving is judged by
    // what is stored.
    if (codeInUse(originalValue(row, Code)))
        return problem(row, Code, t::specimen::inUse());
    return std::nullopt;
}

void SpecimenSourceModel::newRowDefaults(int row)
{
    // New rows start switched on.
    setValue(row, Valid, t::common::yes());
}

void SpecimenSourceModel::beforeInsert(int row, Database &)
{
    admin::fillShortCodes(*this, row, Name, Pinyin, Wubi);
}

void SpecimenSourceModel::beforeUpdate(int row, Database &)
{
    // The short codes are refilled only when the name changed, so codes edited by hand on an
    // otherwise changed row are kept.
    if (value(row, Name) != originalValue(row, Name))
        admin::fillShortCodes(*this, row, Name, Pinyin, Wubi);
}

} // namespace lis
