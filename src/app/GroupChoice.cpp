/*
 * Works out which test teams a staff member may choose, records the choice in the Session and
 * lists the instruments of that team. choosableTestGroups feeds the offer the dialog shows,
 * chooseTestGroup applies one row of it, and revalidateTestGroup re-runs the same query to drop a
 * team that is no longer allowed. Teams and instruments whose YXBZ00 is 'N' are left out; a null
 * flag counts as valid.
 */
#include "app/GroupChoice.h"

#include "core/Session.h"
#include "data/Database.h"

#include <algorithm>

namespace lis {

std::vector<TestGroup> choosableTestGroups(Database &db, qint64 staffId)
{
    // Members of one or more teams are held to them; the rest of the staff (the laboratory head, a
    // stand-in) may work in any team.
    const QString member
        = QStringLiteral("SELECT A.XZBH00, A.XZMC00 FROM JY_JYXZSZ A, JY_XZRY00 B WHERE A.XZBH00 = B.XZBH00 AND B.YGBH00 = ? "
                         "AND COALESCE(A.YXBZ00, 'Y') <> 'N' ORDER BY A.XZBH00");
    const QString all = QStringLiteral("SELECT XZBH00, XZMC00 FROM JY_JYXZSZ WHERE COALESCE(YXBZ00, 'Y') <> 'N' ORDER BY XZBH00");
    // Membership counts every JY_XZRY00 row whatever its team's flag, so a member whose teams are
    // all flagged 'N' gets an empty list, not every team.
    const bool isMember
        = db.scalarText(QStringLiteral("SELECT COUNT(1) FROM JY_XZRY00 WHERE YGBH00 = ?"), { staffId }) != QLatin1String("0");
    std::vector<TestGroup> out;
    const auto rows = isMember ? db.rows(member, { staffId }) : db.rows(all);
    out.reserve(rows.size());
    for (const auto &r : rows)
        out.push_back({ r.text(QStringLiteral("XZBH00")).trimmed(), r.text(QStringLiteral("XZMC00")).trimmed() });
    return out;
}

GroupChoiceOffer groupChoiceOffer(Database &db, const Session &session)
{
    GroupChoiceOffer offer;
    offer.groups = choosableTestGroups(db, session.staffId);
    offer.current = session.hasTestGroup() ? session.testGroupName : app::texts::group::noneChosen();
    const auto it
        = std::find_if(offer.groups.begin(), offer.groups.end(), [&](const TestGroup &g) { return g.code == session.testGroupCode; });
    // A current team not in the list starts the dialog on row 0; with no teams at all the row is
    // still 0 though no row exists.
    offer.currentRow = it == offer.groups.end() ? 0 : int(it - offer.groups.begin());
    return offer;
}

bool chooseTestGroup(Session &session, const GroupChoiceOffer &offer, int row)
{
    if (row < 0 || row >= int(offer.groups.size()))
        return false;
    const TestGroup &g = offer.groups[size_t(row)];
    // Unchanged code and name report no change; the same code with a new name is taken and counts
    // as a change.
    if (g.code == session.testGroupCode && g.name == session.testGroupName)
        return false;
    session.testGroupCode = g.code;
    session.testGroupName = g.name;
    return true;
}

bool revalidateTestGroup(Database &db, Session &session)
{
    if (!session.hasTestGroup())
        return false;
    const auto groups = choosableTestGroups(db, session.staffId);
    const auto it = std::find_if(groups.begin(), groups.end(), [&](const TestGroup &g) { return g.code == session.testGroupCode; });
    if (it != groups.end()) {
        // The team stays, so this is not reported as a drop even though the name may have changed.
        session.testGroupName = it->name; // a renamed team shows its new name
        return false;
    }
    session.clearTestGroup();
    return true;
}

QString testGroupStatusText(const Session &session)
{
    return session.hasTestGroup() ? app::texts::group::statusPrefix() + session.testGroupName : QString();
}

QStringList testGroupInstruments(Database &db, const Session &session)
{
    // With a team only its instruments (JYXZ00) are listed; without one every valid instrument is.
    const auto rows = session.hasTestGroup()
        ? db.rows(QStringLiteral("SELECT YQDH00 FROM JY_JYYQZD WHERE JYXZ00 = ? AND COALESCE(YXBZ00, 'Y') <> 'N' ORDER BY YQDH00"),
            { session.testGroupCode })
        : db.rows(QStringLiteral("SELECT YQDH00 FROM JY_JYYQZD WHERE COALESCE(YXBZ00, 'Y') <> 'N' ORDER BY YQDH00"));
    QStringList out;
    for (const auto &r : rows)
        out << r.text(QStringLiteral("YQDH00")).trimmed();
    return out;
}

bool instrumentInTestGroup(const Session &session, const QString &instrumentTeam)
{
    // The given team is trimmed before it is compared, since the session's code was already
    // trimmed when it was chosen.
    return !session.hasTestGroup() || instrumentTeam.trimmed() == session.testGroupCode;
}

} // namespace lis
