/*
 * Tests the team functions without any GUI. The fixture replaces the demo team tables with three
 * teams, one retired through YXBZ00 'N', plus fixed memberships. The tests chain the calls on one
 * Session: groupChoiceOffer reads the session and database, chooseTestGroup applies a row to the
 * session, and a rebuilt offer reflects it. revalidateTestGroup, the instrument filters and the
 * status text also read or update that Session.
 */
#include "DbTest.h"
#include "app/GroupChoice.h"
#include "app/MainWindowSession.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"

using namespace lis;
using namespace lis::test;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Reduces the groups to their codes in the returned order, so the comparisons also check ordering.
QStringList codesOf(const std::vector<TestGroup> &groups)
{
    QStringList out;
    for (const auto &g : groups)
        out << g.code;
    return out;
}

} // namespace

// Three teams, one of them retired; 1001 works in immunology, 1002 in chemistry and the retired team,
// 2001 and 0001 belong to no team.
class GroupChoiceTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        // The fixture's own teams replace the demo hospital's.
        db().exec(QStringLiteral("DELETE FROM JY_XZRY00"));
        db().exec(QStringLiteral("DELETE FROM JY_JYXZSZ"));
        for (const auto &[code, name, valid] : { std::tuple { "01", "生化组", "Y" }, { "02", "免疫组", "Y" }, { "03", "旧血库组", "N" } })
            db().exec(QStringLiteral("INSERT INTO JY_JYXZSZ (XZBH00, XZMC00, YXBZ00) VALUES (?, ?, ?)"),
                { QString::fromLatin1(code), u(name), QString::fromLatin1(valid) });
        // Staff 2 belongs to team 02, and staff 3 to team 01 and to the retired team 03.
        for (const auto &[team, staff] : { std::pair { "02", 2 }, { "01", 3 }, { "03", 3 } })
            db().exec(QStringLiteral("INSERT INTO JY_XZRY00 (XZBH00, YGBH00) VALUES (?, ?)"), { QString::fromLatin1(team), staff });
    }
    // Only staffId is set, so the session starts with no team.
    Session sessionOf(qint64 staffId)
    {
        Session s;
        s.staffId = staffId;
        return s;
    }
};

// Members see only their valid teams, so staff 3 gets 01 without 03. Non-members see every valid
// team in code order.
TEST_F(GroupChoiceTest, MembersChooseAmongTheirValidTeamsOthersAmongAll)
{
    const struct {
        qint64 staffId;
        QStringList expected;
    } cases[] = {
        { 2, { "02" } }, // member of one team
        { 3, { "01" } }, // member of a valid and a retired team
        { 1, { "01", "02" } }, // no membership: every valid team
        { 4, { "01", "02" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.staffId);
        EXPECT_EQ(codesOf(choosableTestGroups(db(), c.staffId)), c.expected);
    }
    const auto all = choosableTestGroups(db(), 1);
    // Row 1 of the full list is team 02; display() joins code and name with " | ".
    EXPECT_EQ(all.at(1).name, u("免疫组"));
    EXPECT_EQ(all.at(1).display(), u("02 | 免疫组"));
}

TEST_F(GroupChoiceTest, OfferStartsOnTheCurrentTeamAndEscapeKeepsIt)
{
    Session s = sessionOf(1);
    GroupChoiceOffer offer = groupChoiceOffer(db(), s);
    // With no team chosen the offer starts on row 0, and its current text is the shared no-team
    // text.
    EXPECT_EQ(offer.currentRow, 0);
    EXPECT_EQ(offer.current, app::texts::group::noneChosen());

    // Escape with no team: still none.
    EXPECT_FALSE(chooseTestGroup(s, offer, -1));
    EXPECT_FALSE(s.hasTestGroup());

    // Returns true because the session changed, and it stores both the code and the name of row 1.
    EXPECT_TRUE(chooseTestGroup(s, offer, 1));
    EXPECT_EQ(s.testGroupCode, QStringLiteral("02"));
    EXPECT_EQ(s.testGroupName, u("免疫组"));

    offer = groupChoiceOffer(db(), s);
    // The rebuilt offer starts on the row of the team the session now holds.
    EXPECT_EQ(offer.currentRow, 1);
    EXPECT_EQ(offer.current, u("免疫组"));
    EXPECT_FALSE(chooseTestGroup(s, offer, -1)); // Escape keeps 02
    EXPECT_FALSE(chooseTestGroup(s, offer, 1)); // the same team again: no change
    EXPECT_FALSE(chooseTestGroup(s, offer, 7)); // out of range: ignored
    EXPECT_EQ(s.testGroupCode, QStringLiteral("02"));
    EXPECT_TRUE(chooseTestGroup(s, offer, 0));
    EXPECT_EQ(s.testGroupCode, QStringLiteral("01"));
}

TEST_F(GroupChoiceTest, NoTeamsMeansAnEmptyOffer)
{
    db().exec(QStringLiteral("DELETE FROM JY_XZRY00"));
    db().exec(QStringLiteral("DELETE FROM JY_JYXZSZ"));
    Session s = sessionOf(1);
    const GroupChoiceOffer offer = groupChoiceOffer(db(), s);
    EXPECT_TRUE(offer.empty());
    EXPECT_FALSE(chooseTestGroup(s, offer, 0));
    EXPECT_FALSE(s.hasTestGroup());
}

TEST_F(GroupChoiceTest, RevalidationDropsATeamTheUserMayNotWorkIn)
{
    Session s = sessionOf(2);
    s.testGroupCode = QStringLiteral("01"); // left over from another user
    s.testGroupName = u("生化组");
    // Returns true when it cleared the team: staff 2 is not a member of 01.
    EXPECT_TRUE(revalidateTestGroup(db(), s));
    EXPECT_FALSE(s.hasTestGroup());
    EXPECT_TRUE(testGroupStatusText(s).isEmpty());

    s.testGroupCode = QStringLiteral("02");
    s.testGroupName = u("免疫");
    db().exec(QStringLiteral("UPDATE JY_JYXZSZ SET XZMC00 = ? WHERE XZBH00 = '02'"), { u("免疫学组") });
    // The team is kept, so this returns false, yet the name is refreshed from the table, and the
    // status text uses the new name.
    EXPECT_FALSE(revalidateTestGroup(db(), s));
    EXPECT_EQ(s.testGroupName, u("免疫学组"));
    EXPECT_EQ(testGroupStatusText(s), u("小组:免疫学组"));

    // Retiring the team ends it for the session too.
    db().exec(QStringLiteral("UPDATE JY_JYXZSZ SET YXBZ00 = 'N' WHERE XZBH00 = '02'"));
    // A team set to YXBZ00 'N' is cleared from the session as well.
    EXPECT_TRUE(revalidateTestGroup(db(), s));
    EXPECT_FALSE(s.hasTestGroup());
}

TEST_F(GroupChoiceTest, TeamNarrowsTheInstrumentsAndTheStatusBarShowsIt)
{
    // LX and UF go to team 01 and XS and SG to team 02, then UF is retired.
    db().exec(QStringLiteral("UPDATE JY_JYYQZD SET JYXZ00 = '01' WHERE YQDH00 IN ('LX', 'UF')"));
    db().exec(QStringLiteral("UPDATE JY_JYYQZD SET JYXZ00 = '02' WHERE YQDH00 IN ('XS', 'SG')"));
    db().exec(QStringLiteral("UPDATE JY_JYYQZD SET YXBZ00 = 'N' WHERE YQDH00 = 'UF'"));
    Session s = sessionOf(1);
    s.staffName = u("张伟");
    // With no team, every valid instrument is listed in sorted order, and any team code passes the
    // check.
    EXPECT_EQ(testGroupInstruments(db(), s), QStringList({ "BA", "LX", "SG", "XS" }));
    EXPECT_TRUE(instrumentInTestGroup(s, QStringLiteral("02")));

    const GroupChoiceOffer offer = groupChoiceOffer(db(), s);
    ASSERT_TRUE(chooseTestGroup(s, offer, 0));
    // With team 01 only LX remains, because UF is retired.
    EXPECT_EQ(testGroupInstruments(db(), s), QStringList({ "LX" }));
    // The code is matched after trimming, so " 01 " passes, while an empty code never does.
    EXPECT_TRUE(instrumentInTestGroup(s, QStringLiteral(" 01 ")));
    EXPECT_FALSE(instrumentInTestGroup(s, QStringLiteral("02")));
    EXPECT_FALSE(instrumentInTestGroup(s, QString()));

    // In the status bar layout, slot 0 holds the staff name and slot 4 holds the team text.
    const StatusBarLayout layout = statusBarLayout(s, Parameters::fromPairs({}));
    EXPECT_EQ(layout.texts[4], u("小组:生化组"));
    EXPECT_EQ(layout.texts[0], u("张伟"));
}
