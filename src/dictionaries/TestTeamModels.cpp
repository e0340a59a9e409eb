/*
 * Holds the two models behind the user-group window. TestTeamModel keeps the teams of JY_JYXZSZ
 * with trimmed codes and upper-case flags, and guards codes still named by JY_XZRY00 members or
 * JY_JYYQZD instruments against deletion and renaming. TeamMemberModel lists the JY_XZRY00 rows of
 * the team set by setTeam, stamps new rows with that team and checks each member against
 * BM_YGBM00. Both setters only change the filter, so select() must follow.
 */
#include "dictionaries/TestTeamModels.h"

#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"

namespace lis {

namespace t = dictionaries::texts;

TestTeamModel::TestTeamModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_JYXZSZ"),
        {
            { QStringLiteral("XZBH00"), t::team::code(), TableColumn::Type::Text, true },
            { QStringLiteral("XZMC00"), t::team::name() },
            { QStringLiteral("YXBZ00"), t::team::valid() },
        },
        parent)
{
    setOrderBy(QStringLiteral("XZBH00"));
}

QVariant TestTeamModel::normalised(int, int column, const QVariant &value) const
{
    if (column == Code)
        return value.toString().trimmed();
    if (column == Valid)
        return value.toString().trimmed().toUpper();
    return value;
}

std::optional<CellProblem> TestTeamModel::checkRow(int row) const
{
    const QString code = text(row, Code);
    if (code.isEmpty())
        return problem(row, Code, t::team::codeEmpty());
    // The code is trimmed first, so a code of twenty characters passes and one of twenty-one is
    // refused.
    if (code.size() > kCodeLength)
        return problem(row, Code, t::team::codeTooLong());
    if (text(row, Name).trimmed().isEmpty())
        return problem(row, Name, t::team::nameEmpty());
    if (!admin::isFlag(text(row, Valid)))
        return problem(row, Valid, t::common::flagYesNo(t::team::valid()));
    if (admin::keyTaken(*this, row, { Code }))
        return problem(row, Code, t::team::duplicateCode());
    // Only a stored row whose code was edited is checked, and it is checked against its original
    // code, since that is what members and instruments still name.
    if (rowState(row) == RowState::Changed && originalValue(row, Code) != value(row, Code) && codeInUse(originalValue(row, Code)))
        return problem(row, Code, t::team::inUse());
    return std::nullopt;
}

bool TestTeamModel::codeInUse(const QVariant &code) const
{
    return admin::usedIn(database(), QStringLiteral("JY_XZRY00"), QStringLiteral("XZBH00"), code)
        || admin::usedIn(database(), QStringLiteral("JY_JYYQZD"), QStringLiteral("JYXZ00"), code);
}

std::optional<CellProblem> TestTeamModel::checkDelete(int row) const
{
    // The stored code is checked, not an edited one.
    if (codeInUse(originalValue(row, Code)))
        return problem(row, Code, t::team::inUse());
    return std::nullopt;
}

void TestTeamModel::newRowDefaults(int row)
{
    setValue(row, Valid, t::common::yes());
}

TeamMemberModel::TeamMemberModel(Database &db, QObject *parent)
    : TableModel(db, QStringLiteral("JY_XZRY00"),
        {
            { QStringLiteral("XZBH00"), t::team::code(), TableColumn::Type::Text, true, false },
            { QStringLiteral("YGBH00"), t::team::staffId(), TableColumn::Type::Integer, true, false },
            { QStringLiteral("XKH000"), t::team::workNumber(), TableColumn::Type::Text, false, true, false,
                QStringLiteral("SELECT s.XKH000 FROM BM_YGBM00 s WHERE s.YGBH00 = JY_XZRY00.YGBH00") },
            { QStringLiteral("ZWXM00"), t::team::staffName(), TableColumn::Type::Text, false, false, false,
                QStringLiteral("SELECT s.ZWXM00 FROM BM_YGBM00 s WHERE s.YGBH00 = JY_XZRY00.YGBH00") },
        },
        parent)
{
    // Until a team is set, checkRow refuses every row for want of a team.
    setTeam({});
    setOrderBy(QStringLiteral("YGBH00"));
}

void TeamMemberModel::setTeam(const QString &teamCode)
{
    m_team = teamCode;
    setFilter(QStringLiteral("XZBH00 = ?"), { teamCode });
}

std::optional<CellProblem> TeamMemberModel::checkRow(int row) const
{
    // Every problem is shown on the work number, the column the member is picked in.
    if (text(row, Team).isEmpty())
        return problem(row, WorkNumber, t::team::chooseTeamFirst());
    if (value(row, StaffId).isNull())
        return problem(row, WorkNumber, t::team::staffEmpty());
    // The id filled by the pick is checked against BM_YGBM00, not the shown work number.
    if (!admin::usedIn(database(), QStringLiteral("BM_YGBM00"), QStringLiteral("YGBH00"), value(row, StaffId)))
        return problem(row, WorkNumber, t::team::unknownStaff());
    // Team and staff id together are the key, so a staff member may belong to several teams.
    if (admin::keyTaken(*this, row, { Team, StaffId }))
        return problem(row, WorkNumber, t::team::duplicateMember());
    return std::nullopt;
}

void TeamMemberModel::newRowDefaults(int row)
{
    setValue(row, Team, m_team);
}

} // namespace lis
