#pragma once

#include "app/AppTexts.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

class Database;
struct Session;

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
    QString caption = app::texts::group::caption();
    QString prompt = app::texts::group::prompt();
    QString current = app::texts::group::noneChosen(); // the session's current team as text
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
