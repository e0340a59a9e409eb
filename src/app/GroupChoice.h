#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

class Database;
struct Session;

namespace group_text {
inline QString caption()
{
    return QStringLiteral("选择检验小组");
}
inline QString prompt()
{
    return QStringLiteral("请选择本次工作的检验小组：");
}
// Line under the list: the team the session has now (Escape keeps it).
inline QString currentLabel()
{
    return QStringLiteral("当前小组：");
}
inline QString okButton()
{
    return QStringLiteral("确定(&O)");
}
inline QString cancelButton()
{
    return QStringLiteral("取消(&C)");
}
inline QString noneChosen()
{
    return QStringLiteral("（未选择小组）");
}
inline QString statusPrefix()
{
    return QStringLiteral("小组:");
}
// Shown instead of the list when there is nothing to choose.
inline QString noGroups()
{
    return QStringLiteral("没有可选择的检验小组，请在\u201c用户小组维护\u201d中设置！");
}
} // namespace group_text

// A test team of JY_JYXZSZ.
struct TestGroup {
    QString code; // XZBH00
    QString name; // XZMC00
    QString display() const { return code + QStringLiteral(" | ") + name; }
    bool operator==(const TestGroup &) const = default;
};

// The valid teams the user may work in: the teams the user is a member of (JY_XZRY00); a user who is
// in no team at all may choose any valid team. Ordered by code.
std::vector<TestGroup> choosableTestGroups(Database &db, qint64 staffId);

// What the group-choice dialog shows: the teams and the row to start on (the session's current team
// when it is among them, else the first).
struct GroupChoiceOffer {
    std::vector<TestGroup> groups;
    int currentRow = 0;
    QString caption = group_text::caption();
    QString prompt = group_text::prompt();
    QString current = group_text::noneChosen(); // the session's current team as text
    bool empty() const { return groups.empty(); }
};
GroupChoiceOffer groupChoiceOffer(Database &db, const Session &session);

// Sets the session's team to the chosen row of the offer. An invalid row (Escape) keeps the current
// team. Returns whether the session changed.
bool chooseTestGroup(Session &session, const GroupChoiceOffer &offer, int row);

// After a change of user or of the team settings: a team the user may no longer work in is dropped.
// Returns whether it was dropped.
bool revalidateTestGroup(Database &db, Session &session);

// Status-bar text of the team ("小组:" + name), empty without a team.
QString testGroupStatusText(const Session &session);

// Instrument codes (JY_JYYQZD.YQDH00) the session works on: the valid instruments of its team, or
// every valid instrument without a team. The workbenches fill their instrument lists from it.
QStringList testGroupInstruments(Database &db, const Session &session);
// Whether an instrument of the given team (JYXZ00) belongs to the session's work.
bool instrumentInTestGroup(const Session &session, const QString &instrumentTeam);

} // namespace lis
