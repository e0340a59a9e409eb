/*
 * Tests the administration dictionaries against the demo database: specimen sources, professional
 * groups, test teams and their members, the permission dictionary, staff rights and the
 * request-to-report item mapping. Each model is wrapped in Checked, so Qt's model tester watches
 * every select, append, save and revert. A test stages rows with appendRow and setValue or
 * setData, then calls apply or deleteRowsNow and checks the outcome. A refusal must name a message
 * and a column, write nothing and keep the edits cached. After an accepted save the tests read the
 * tables, views or login and rights helpers to confirm what other code will see.
 */
#include "DbTest.h"

#include "app/GroupChoice.h"
#include "app/Rights.h"
#include "data/procs/PinyinWubi.h"
#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/PermissionModel.h"
#include "dictionaries/ProfessionalGroupModel.h"
#include "dictionaries/RequestReportMapModel.h"
#include "dictionaries/SpecimenSourceModel.h"
#include "dictionaries/StaffRightModel.h"
#include "dictionaries/TestTeamModels.h"

#include <QAbstractItemModelTester>

using namespace lis;
using namespace lis::test;
namespace t = lis::dictionaries::texts;

namespace {

// Every model of these tests runs under Qt's model checker.
template <typename M> struct Checked {
    explicit Checked(Database &db)
        : model(db)
        , tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // select runs only after the tester is attached, so the first load's signals are checked
        // too.
        model.select();
    }
    // model is declared before tester, so it is built first and destroyed last; the tester holds a
    // pointer to it for its whole life.
    M model;
    QAbstractItemModelTester tester;
    // Gives the model's members through m->; helpers that need the model itself take m.model.
    M *operator->() { return &model; }
};

// Params defaults to empty for SQL with no placeholders; a NULL or non-numeric scalar reads as 0
// through toInt.
int countOf(Database &db, const QString &sql, const Params &params = {})
{
    return db.scalar(sql, params).toInt();
}

// A refused save: the message, the column it names, nothing written and the edits still cached.
void expectRefused(TableModel &model, const QString &message, int column)
{
    // apply validates every cached edit, not only the last one set, so a single call decides the
    // whole pending batch.
    const ApplyOutcome out = model.apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid) << message.toStdString();
    EXPECT_EQ(out.problem.message, message);
    EXPECT_EQ(out.problem.column, column) << message.toStdString();
    EXPECT_TRUE(model.isDirty());
}

// Names as users type them: quotes, a backslash, % and _ are characters like any other.
const QString kAwkwardName = QStringLiteral("O'Brien \"痰\" C:\\lab 100%_a");

} // namespace

class AdminDictionariesTest : public DemoDbTest { };

TEST_F(AdminDictionariesTest, SpecimenCodesOfTheWrongLengthOrTakenAreRefusedBeforeAnythingIsWritten)
{
    // Counted up front so the end of the test can prove that no refused case wrote a row.
    const int before = countOf(db(), QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00"));
    struct Case {
        QString code, name, valid, message;
        int column;
    };
    // The cases cover an empty code, a six-character code, a name of only blanks, a flag that is
    // neither Y nor N, and code 01, which the demo table already holds.
    const Case cases[] = {
        { QString(), QStringLiteral("胸水"), QStringLiteral("Y"), t::specimen::codeEmpty(), SpecimenSourceModel::Code },
        { QStringLiteral("123456"), QStringLiteral("胸水"), QStringLiteral("Y"), t::specimen::codeTooLong(), SpecimenSourceModel::Code },
        { QStringLiteral("10"), QStringLiteral("  "), QStringLiteral("Y"), t::specimen::nameEmpty(), SpecimenSourceModel::Name },
        { QStringLiteral("10"), QStringLiteral("胸水"), QStringLiteral("X"), t::common::flagYesNo(t::specimen::valid()),
            SpecimenSourceModel::Valid },
        { QStringLiteral("01"), QStringLiteral("胸水"), QStringLiteral("Y"), t::specimen::duplicateCode(), SpecimenSourceModel::Code },
    };
    for (const Case &c : cases) {
        // A fresh model per case, so no row refused in one case is still pending in the next.
        Checked<SpecimenSourceModel> m(db());
        const int row = m->appendRow();
        m->setValue(row, SpecimenSourceModel::Code, c.code);
        m->setValue(row, SpecimenSourceModel::Name, c.name);
        m->setValue(row, SpecimenSourceModel::Valid, c.valid);
        expectRefused(m.model, c.message, c.column);
        // The refused row stays Inserted, ready to be corrected and saved again.
        EXPECT_EQ(m->rowState(row), TableModel::RowState::Inserted);
    }
    // Two new rows with one code: the second is refused, though neither is stored yet.
    Checked<SpecimenSourceModel> m(db());
    // Neither row is in the table yet, so the duplicate can only be caught among the cached rows
    // themselves.
    for (int i = 0; i < 2; ++i) {
        const int row = m->appendRow();
        m->setValue(row, SpecimenSourceModel::Code, QStringLiteral("10"));
        m->setValue(row, SpecimenSourceModel::Name, QStringLiteral("胸水"));
    }
    expectRefused(m.model, t::specimen::duplicateCode(), SpecimenSourceModel::Code);
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00")), before);
}

TEST_F(AdminDictionariesTest, SpecimenNamesAreStoredAndFoundAsTypedWithTheirShortCodes)
{
    Checked<SpecimenSourceModel> m(db());
    const int row = m->appendRow();
    // Typed through the grid: blanks around a code go, the flag is upper-cased.
    ASSERT_TRUE(m->setData(m->index(row, SpecimenSourceModel::Code), QStringLiteral(" 10 ")));
    ASSERT_TRUE(m->setData(m->index(row, SpecimenSourceModel::Name), kAwkwardName));
    ASSERT_TRUE(m->setData(m->index(row, SpecimenSourceModel::Valid), QStringLiteral("n")));
    ASSERT_TRUE(m->apply().ok());
    // The name is passed as a bound parameter, so its quote, backslash, % and _ reach the query as
    // data.
    const auto stored
        = db().firstRow(QStringLiteral("SELECT BBID00, BBMC00, YXBZ00, PYSM00 FROM BM_BBZD00 WHERE BBMC00 = ?"), { kAwkwardName });
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->text(QStringLiteral("BBID00")), QStringLiteral("10"));
    EXPECT_EQ(stored->text(QStringLiteral("YXBZ00")), QStringLiteral("N"));
    // The short-code column is never set by the test; the save fills it from the name.
    EXPECT_EQ(stored->text(QStringLiteral("PYSM00")), procs::pinyinInitials(kAwkwardName));
    m->select();
    // After reloading, the awkward name is still found by an exact match.
    EXPECT_GE(m->findRow(SpecimenSourceModel::Name, kAwkwardName), 0);
    // A renamed specimen gets the short codes of its new name.
    const int again = m->findRow(SpecimenSourceModel::Code, QStringLiteral("10"));
    // Renaming an existing row, not inserting one, must refresh the stored short codes too.
    m->setValue(again, SpecimenSourceModel::Name, QStringLiteral("胸水"));
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT PYSM00 FROM BM_BBZD00 WHERE BBID00 = '10'")), QStringLiteral("XS"));
}

TEST_F(AdminDictionariesTest, ASpecimenStillNamedElsewhereIsNeitherDeletedNorRecoded)
{
    Checked<SpecimenSourceModel> m(db());
    const int used = m->findRow(SpecimenSourceModel::Code, QStringLiteral("01")); // the blood analyser's specimen
    ASSERT_GE(used, 0);
    // The delete is refused at once and reported through the outcome rather than as a cached edit.
    ApplyOutcome out = m->deleteRowsNow({ used });
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::Invalid);
    EXPECT_EQ(out.problem.message, t::specimen::inUse());
    // Changing the code of a specimen in use is refused in the same way as deleting it.
    m->setValue(used, SpecimenSourceModel::Code, QStringLiteral("91"));
    expectRefused(m.model, t::specimen::inUse(), SpecimenSourceModel::Code);
    // Drops the refused recode so that only the next delete is pending.
    m->revert();
    // One nobody names goes.
    const int free = m->findRow(SpecimenSourceModel::Code, QStringLiteral("08"));
    ASSERT_TRUE(m->deleteRowsNow({ free }).ok());
    // Of 01 and 08 only 01 remains, so the count is 1.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM BM_BBZD00 WHERE BBID00 IN ('01', '08')")), 1);
}

TEST_F(AdminDictionariesTest, ASaveTheDatabaseRefusesKeepsTheCachedEdits)
{
    // A rule of the database this model does not know: specimen names unique.
    db().exec(QStringLiteral("CREATE UNIQUE INDEX UX_TEST_BBMC00 ON BM_BBZD00 (BBMC00)"));
    Checked<SpecimenSourceModel> m(db());
    const int row = m->appendRow();
    m->setValue(row, SpecimenSourceModel::Code, QStringLiteral("10"));
    m->setValue(row, SpecimenSourceModel::Name, QStringLiteral("全血"));
    // The new name 全血 breaks the unique index, so the table must already hold it. The model's own
    // checks pass, and the database rejects the insert.
    const ApplyOutcome out = m->apply();
    EXPECT_EQ(out.kind, ApplyOutcome::Kind::DatabaseError);
    EXPECT_FALSE(out.problem.message.isEmpty());
    // The failed insert leaves the row Inserted with its typed name, so the user can correct it in
    // place.
    EXPECT_EQ(m->rowState(row), TableModel::RowState::Inserted);
    EXPECT_EQ(m->text(row, SpecimenSourceModel::Name), QStringLiteral("全血"));
    EXPECT_TRUE(m->value(row, SpecimenSourceModel::Pinyin).isNull()); // nothing of the failed save stays
    // Only the name changes on the same cached row, and that is enough for it to save.
    m->setValue(row, SpecimenSourceModel::Name, QStringLiteral("胸水"));
    EXPECT_TRUE(m->apply().ok());
}

TEST_F(AdminDictionariesTest, ProfessionalGroupsTakeTheNextNumberAndKeepNumbersInUse)
{
    Checked<ProfessionalGroupModel> m(db());
    int row = m->appendRow();
    m->setValue(row, ProfessionalGroupModel::Name, QStringLiteral("免疫组"));
    // No Id is given, so the save assigns one.
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT ZYZBID FROM BM_JYZYZB WHERE ZYZBMC = ?"), { QStringLiteral("免疫组") }),
        QStringLiteral("5"));
    // Short codes are derived here as well, as for specimens.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT PYSM00 FROM BM_JYZYZB WHERE ZYZBID = 5")), QStringLiteral("MYZ"));

    row = m->appendRow();
    // Ids out of range such as 12345 are refused as bad ids.
    m->setValue(row, ProfessionalGroupModel::Id, 12345);
    m->setValue(row, ProfessionalGroupModel::Name, QStringLiteral("分子组"));
    expectRefused(m.model, t::group::badId(), ProfessionalGroupModel::Id);
    // 2 is already taken. 6 is free, but then 生化组 repeats an existing name, and the refusal moves
    // to the Name column.
    m->setValue(row, ProfessionalGroupModel::Id, 2);
    expectRefused(m.model, t::group::duplicateId(), ProfessionalGroupModel::Id);
    m->setValue(row, ProfessionalGroupModel::Id, 6);
    m->setValue(row, ProfessionalGroupModel::Name, QStringLiteral("生化组"));
    expectRefused(m.model, t::group::duplicateName(), ProfessionalGroupModel::Name);
    m->revert();

    const ApplyOutcome out = m->deleteRowsNow({ m->findRow(ProfessionalGroupModel::Name, QStringLiteral("临检组")) });
    EXPECT_EQ(out.problem.message, t::group::inUse());
    // 5 rows: the groups from before, plus the one added above, whose number was 5. The refused
    // delete removed nothing.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM BM_JYZYZB")), 5);
}

TEST_F(AdminDictionariesTest, TeamsAndMembersAreWhatTheGroupChoiceAtLoginOffers)
{
    Checked<TestTeamModel> teams(db());
    int row = teams->appendRow();
    teams->setValue(row, TestTeamModel::Code, QStringLiteral("04"));
    teams->setValue(row, TestTeamModel::Name, QStringLiteral("急诊组"));
    ASSERT_TRUE(teams->apply().ok());
    row = teams->appendRow();
    // 21 characters are refused as a team code.
    teams->setValue(row, TestTeamModel::Code, QString(21, QLatin1Char('9')));
    teams->setValue(row, TestTeamModel::Name, QStringLiteral("过长"));
    expectRefused(teams.model, t::team::codeTooLong(), TestTeamModel::Code);
    teams->revert();

    // The reviewer (staff 3) is in no team and may choose any; as a member of 04 only that one.
    ASSERT_EQ(choosableTestGroups(db(), 3).size(), 4u);
    Checked<TeamMemberModel> members(db());
    // setTeam narrows the list to one team, and new rows take that team's code.
    members->setTeam(QStringLiteral("04"));
    members->select();
    EXPECT_EQ(members->rowCount(), 0);
    row = members->appendRow();
    EXPECT_EQ(members->text(row, TeamMemberModel::Team), QStringLiteral("04"));
    // Both staff refusals point at the WorkNumber column, the one the user edits, although the
    // test sets StaffId.
    expectRefused(members.model, t::team::staffEmpty(), TeamMemberModel::WorkNumber);
    members->setValue(row, TeamMemberModel::StaffId, 999999);
    expectRefused(members.model, t::team::unknownStaff(), TeamMemberModel::WorkNumber);
    members->setValue(row, TeamMemberModel::StaffId, 3);
    ASSERT_TRUE(members->apply().ok());
    members->select();
    ASSERT_EQ(members->rowCount(), 1);
    // Work number and staff name are filled in on select from StaffId.
    EXPECT_EQ(members->text(0, TeamMemberModel::WorkNumber), QStringLiteral("1002"));
    EXPECT_EQ(members->text(0, TeamMemberModel::StaffName), QStringLiteral("王芳"));
    const auto offered = choosableTestGroups(db(), 3);
    // Membership now limits staff 3 to the single team 04.
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered.front().code, QStringLiteral("04"));

    row = members->appendRow();
    members->setValue(row, TeamMemberModel::StaffId, 3);
    expectRefused(members.model, t::team::duplicateMember(), TeamMemberModel::WorkNumber);
    members->revert();

    // A team with members stays; without them it goes.
    teams->select();
    const int team = teams->findRow(TestTeamModel::Code, QStringLiteral("04"));
    // The team still has a member, so deleting it is refused.
    EXPECT_EQ(teams->deleteRowsNow({ team }).problem.message, t::team::inUse());
    ASSERT_TRUE(members->deleteRowsNow({ 0 }).ok());
    EXPECT_TRUE(teams->deleteRowsNow({ team }).ok());
    // Back to 3 choices: the four from before, less team 04.
    EXPECT_EQ(choosableTestGroups(db(), 3).size(), 3u);
}

TEST_F(AdminDictionariesTest, PermissionCodesAreUpperCaseUniquePerTypeAndGrantedOnesStay)
{
    Checked<PermissionModel> m(db());
    int row = m->appendRow();
    // Type and code are typed in lower case; the pair JGCL and CXSH already exists, so the row is
    // refused as a duplicate.
    ASSERT_TRUE(m->setData(m->index(row, PermissionModel::Type), QStringLiteral("jgcl")));
    ASSERT_TRUE(m->setData(m->index(row, PermissionModel::Code), QStringLiteral("cxsh")));
    m->setValue(row, PermissionModel::Name, QStringLiteral("撤销审核"));
    expectRefused(m.model, t::permission::duplicate(), PermissionModel::Code);
    // The same code under another type is another right.
    ASSERT_TRUE(m->setData(m->index(row, PermissionModel::Type), QStringLiteral("zkcl")));
    m->setValue(row, PermissionModel::Name, kAwkwardName);
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT QXID00 FROM JY_QXZD00 WHERE QXLX00 = 'ZKCL' AND QXGNDH = 'CXSH'")), QStringLiteral("23"));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT QXGNMC FROM JY_QXZD00 WHERE QXID00 = 23")), kAwkwardName);

    row = m->appendRow();
    // An 11-character type is refused on the Type column.
    m->setValue(row, PermissionModel::Type, QStringLiteral("TOOLONGTYPE"));
    m->setValue(row, PermissionModel::Code, QStringLiteral("X"));
    m->setValue(row, PermissionModel::Name, QStringLiteral("x"));
    expectRefused(m.model, t::permission::typeTooLong(), PermissionModel::Type);
    m->revert();

    // Granted to the demo staff: neither deleted nor recoded under them.
    m->select();
    const int granted = m->findRow(PermissionModel::Code, QStringLiteral("JGSH"));
    // JGSH is granted to demo staff, so both the delete and the recode are refused with the same
    // message.
    EXPECT_EQ(m->deleteRowsNow({ granted }).problem.message, t::permission::granted());
    m->setValue(granted, PermissionModel::Code, QStringLiteral("JGSH2"));
    expectRefused(m.model, t::permission::granted(), PermissionModel::Code);
    m->revert();
    const int fresh = m->findRow(PermissionModel::Name, kAwkwardName);
    // The right added in this test is granted to no one, so it can be deleted.
    EXPECT_TRUE(m->deleteRowsNow({ fresh }).ok());
}

// Based on DbTest, not DemoDbTest, so the dictionaries start without demo rows.
class EmptyDictionariesTest : public DbTest { };

TEST_F(EmptyDictionariesTest, AnEmptyPermissionDictionaryIsCompletedWithTheRightsTheSystemChecks)
{
    Checked<PermissionModel> m(db());
    // The call returns how many standard rights it staged; they reach the table only through the
    // apply below.
    EXPECT_EQ(m->addMissingStandardRights(), int(admin::standardFunctionRights().size()));
    ASSERT_TRUE(m->apply().ok());
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(DISTINCT QXID00) FROM JY_QXZD00")), int(admin::standardFunctionRights().size()));
    // Each of these six codes must exist exactly once under JGCL, with no duplicate and no miss.
    for (const char *code : { "JGXG", "JGSH", "CXSH", "BBPY", "CKJM", "XSYQ" })
        EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM JY_QXZD00 WHERE QXLX00 = 'JGCL' AND QXGNDH = ?"),
                      { QString::fromLatin1(code) }),
            1)
            << code;
    m->select();
    // After the save and a reload nothing is missing, so a second call stages 0 rows.
    EXPECT_EQ(m->addMissingStandardRights(), 0);
}

TEST_F(AdminDictionariesTest, ARightGrantedHereIsTheRightTheChecksSeeAndRevokingTakesItAway)
{
    // The technician (staff 2) may not withdraw a review on the blood analyser.
    ASSERT_FALSE(hasFunctionRight(db(), 2, QStringLiteral("JGCL"), QStringLiteral("XS"), QStringLiteral("CXSH")));
    // The id of the JGCL/CXSH right is read from the dictionary so the grant below uses the stored
    // value.
    const qint64 cxsh = db().scalar(QStringLiteral("SELECT QXID00 FROM JY_QXZD00 WHERE QXLX00 = 'JGCL' AND QXGNDH = 'CXSH'")).toLongLong();
    Checked<StaffRightModel> m(db());
    // With no staff chosen the model lists no rows.
    EXPECT_EQ(m->rowCount(), 0); // nobody chosen
    m->setStaff(2);
    m->select();
    const int held = m->rowCount();
    ASSERT_GT(held, 0);
    EXPECT_EQ(m->text(0, StaffRightModel::StaffId), QStringLiteral("2"));
    EXPECT_FALSE(m->text(0, StaffRightModel::Name).isEmpty()); // the dictionary's name beside the grant

    const int row = m->appendRow();
    // A new row takes the chosen staff id without being set.
    EXPECT_EQ(m->value(row, StaffRightModel::StaffId).toLongLong(), 2);
    m->setValue(row, StaffRightModel::RightId, cxsh);
    struct Case {
        QString instrument, message;
    };
    // "X" and "XSS" fail the length check and "ZZ" fails the lookup, so a code must be two letters
    // and a known instrument.
    for (const Case &c : { Case { QStringLiteral("X"), t::staffRight::badInstrumentLength() },
             Case { QStringLiteral("XSS"), t::staffRight::badInstrumentLength() },
             Case { QStringLiteral("ZZ"), t::staffRight::unknownInstrument() } }) {
        ASSERT_TRUE(m->setData(m->index(row, StaffRightModel::Instrument), c.instrument));
        expectRefused(m.model, c.message, StaffRightModel::Instrument);
    }
    // None of the three refusals wrote a grant.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM JY_YGQXZD WHERE YGBH00 = 2")), held);
    // A pick's "code|short name" and a lower-case code both store the code.
    ASSERT_TRUE(m->setData(m->index(row, StaffRightModel::Instrument), QStringLiteral("xs|血球仪")));
    EXPECT_EQ(m->text(row, StaffRightModel::Instrument), QStringLiteral("XS"));
    // An unknown right id is reported on the Code column, not on RightId.
    m->setValue(row, StaffRightModel::RightId, 9999);
    expectRefused(m.model, t::staffRight::unknownRight(), StaffRightModel::Code);
    m->setValue(row, StaffRightModel::RightId, cxsh);
    ASSERT_TRUE(m->apply().ok());
    EXPECT_TRUE(hasFunctionRight(db(), 2, QStringLiteral("JGCL"), QStringLiteral("XS"), QStringLiteral("CXSH")));
    // The grant is bound to XS only; the same right on LX stays denied.
    EXPECT_FALSE(hasFunctionRight(db(), 2, QStringLiteral("JGCL"), QStringLiteral("LX"), QStringLiteral("CXSH")));

    // Granting it twice is refused; revoking takes it away from the checks.
    m->select();
    const int again = m->appendRow();
    m->setValue(again, StaffRightModel::Instrument, QStringLiteral("XS"));
    m->setValue(again, StaffRightModel::RightId, cxsh);
    // XS with CXSH is already saved, so a second one is refused before it reaches the table.
    expectRefused(m.model, t::staffRight::duplicate(), StaffRightModel::Code);
    m->revert();
    int granted = -1;
    // findRow matches a single column, so the row is found by scanning for both instrument and
    // code.
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->text(r, StaffRightModel::Instrument) == QLatin1String("XS") && m->text(r, StaffRightModel::Code) == QLatin1String("CXSH"))
            granted = r;
    ASSERT_GE(granted, 0);
    // The Type column is filled in from the right's dictionary entry.
    EXPECT_EQ(m->text(granted, StaffRightModel::Type), QStringLiteral("JGCL"));
    ASSERT_TRUE(m->deleteRowsNow({ granted }).ok());
    EXPECT_FALSE(hasFunctionRight(db(), 2, QStringLiteral("JGCL"), QStringLiteral("XS"), QStringLiteral("CXSH")));
}

TEST_F(AdminDictionariesTest, GrantAllGivesEveryRightOnOneInstrumentAndTheUnboundOnesUnderDollars)
{
    Checked<StaffRightModel> m(db());
    m->setStaff(4); // the ward nurse holds no laboratory rights
    m->select();
    ASSERT_EQ(m->rowCount(), 0);
    // Lower-case "uf" is accepted and compared as UF.
    const int onInstrument = m->grantAll(QStringLiteral("uf"));
    // On a real instrument every right is granted except those of type SFSH.
    EXPECT_EQ(onInstrument, countOf(db(), QStringLiteral("SELECT COUNT(*) FROM JY_QXZD00 WHERE QXLX00 <> 'SFSH'")));
    // Under "$$" only the SFSH rights are granted, and the demo dictionary has one.
    EXPECT_EQ(m->grantAll(QStringLiteral("$$")), 1);
    // Returns 0 because the rows staged for "uf" already cover UF.
    EXPECT_EQ(m->grantAll(QStringLiteral("UF")), 0); // nothing twice
    ASSERT_TRUE(m->apply().ok());
    EXPECT_TRUE(hasFunctionRight(db(), 4, QStringLiteral("JGCL"), QStringLiteral("UF"), QStringLiteral("JGSH")));
    // The SFSH right is found under "$$", not under an instrument code.
    EXPECT_TRUE(hasFunctionRight(db(), 4, QStringLiteral("SFSH"), QStringLiteral("$$"), QStringLiteral("SH00")));
    m->select();
    const int unbound = m->findRow(StaffRightModel::Instrument, QStringLiteral("$$"));
    ASSERT_GE(unbound, 0);
    // "$$" shows the all-instruments text; a real code shows that instrument's own name.
    EXPECT_EQ(m->index(unbound, StaffRightModel::InstrumentName).data().toString(), t::staffRight::allInstruments());
    EXPECT_EQ(m->index(m->findRow(StaffRightModel::Instrument, QStringLiteral("UF")), StaffRightModel::InstrumentName).data().toString(),
        QStringLiteral("尿液仪"));
    // The grants are bound to UF, so XS stays without them.
    EXPECT_FALSE(hasFunctionRight(db(), 4, QStringLiteral("JGCL"), QStringLiteral("XS"), QStringLiteral("JGSH")));
}

TEST_F(AdminDictionariesTest, RequestItemsMapToReportItemsOfTheirOwnInstrumentOnce)
{
    const int mapped = countOf(db(), QStringLiteral("SELECT COUNT(*) FROM JY_ZLBGDY"));
    Checked<RequestReportMapModel> m(db());
    // setInstrument takes effect at the next select, and new rows take that instrument code.
    m->setInstrument(QStringLiteral("LX"));
    m->select();
    const int onLx = m->rowCount();
    ASSERT_GT(onLx, 0);
    EXPECT_FALSE(m->text(0, RequestReportMapModel::RequestItem).isEmpty());
    EXPECT_FALSE(m->text(0, RequestReportMapModel::ReportItem).isEmpty());

    const int row = m->appendRow();
    EXPECT_EQ(m->text(row, RequestReportMapModel::Instrument), QStringLiteral("LX"));
    // Each fix moves the refusal to the next check: request empty, request unknown, report empty,
    // report of another instrument.
    expectRefused(m.model, t::mapping::requestEmpty(), RequestReportMapModel::RequestItem);
    m->setValue(row, RequestReportMapModel::RequestItemId, 123456789);
    expectRefused(m.model, t::mapping::unknownRequest(), RequestReportMapModel::RequestItem);
    m->setValue(row, RequestReportMapModel::RequestItemId, 70001); // full blood count
    expectRefused(m.model, t::mapping::reportEmpty(), RequestReportMapModel::ReportItem);
    m->setValue(row, RequestReportMapModel::ReportItemId, 1001); // white cells: an item of the blood analyser
    expectRefused(m.model, t::mapping::reportNotOfInstrument(), RequestReportMapModel::ReportItem);
    m->setValue(row, RequestReportMapModel::ReportItemId, 2001);
    // No step of the chain above wrote a row.
    EXPECT_EQ(countOf(db(), QStringLiteral("SELECT COUNT(*) FROM JY_ZLBGDY")), mapped);
    ASSERT_TRUE(m->apply().ok());
    // What binding and adding items read.
    EXPECT_EQ(
        countOf(db(), QStringLiteral("SELECT COUNT(*) FROM VW_JY_ZLBGDY WHERE ZLXMID = 70001 AND YQDH00 = 'LX' AND BGXMID = 2001")), 1);

    m->select();
    const int twice = m->appendRow();
    m->setValue(twice, RequestReportMapModel::RequestItemId, 70001);
    m->setValue(twice, RequestReportMapModel::ReportItemId, 2001);
    // The same request and report pair on LX is refused even though one copy is only staged.
    expectRefused(m.model, t::mapping::duplicate(), RequestReportMapModel::ReportItem);
    m->revert();
    m->setInstrument(QStringLiteral("XSS"));
    m->select();
    const int bad = m->appendRow();
    m->setValue(bad, RequestReportMapModel::RequestItemId, 70001);
    m->setValue(bad, RequestReportMapModel::ReportItemId, 1001);
    // With report item 1001 the row would also fail the instrument match, yet the length refusal
    // is the one reported.
    expectRefused(m.model, t::mapping::badInstrumentLength(), RequestReportMapModel::Instrument);
}
