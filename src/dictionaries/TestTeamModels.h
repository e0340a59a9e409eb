#pragma once

#include "core/TableModel.h"

namespace lis {

// 用户小组维护, left side: the test teams (JY_JYXZSZ) the group choice after login offers and the
// instruments belong to (JY_JYYQZD.JYXZ00).
//
// Rules: the code is 1 to 20 characters and unique; the name is required; the valid flag is Y or N
// (a team set to N is no longer offered at login). A team that still has members or instruments is
// neither deleted nor renumbered.
class TestTeamModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Code, Name, Valid };
    static constexpr int kCodeLength = 20;

    explicit TestTeamModel(Database &db, QObject *parent = nullptr);

protected:
    QVariant normalised(int row, int column, const QVariant &value) const override;
    std::optional<CellProblem> checkRow(int row) const override;
    std::optional<CellProblem> checkDelete(int row) const override;
    void newRowDefaults(int row) override;

private:
    bool codeInUse(const QVariant &code) const;
};

// 用户小组维护, right side: the members of one team (JY_XZRY00). A member is picked from the staff
// list; the work number and name are shown from the staff table.
//
// Rules: a member belongs to a stored team and is a staff member that exists, once per team.
class TeamMemberModel : public TableModel {
    Q_OBJECT
public:
    enum Column { Team, StaffId, WorkNumber, StaffName };

    explicit TeamMemberModel(Database &db, QObject *parent = nullptr);

    // The team whose members are listed and added; takes effect with the next select().
    void setTeam(const QString &teamCode);
    const QString &team() const { return m_team; }

protected:
    std::optional<CellProblem> checkRow(int row) const override;
    void newRowDefaults(int row) override;

private:
    QString m_team;
};

} // namespace lis
