/*
 * Tests the readers of the XT_XTCS00 parameter table and the rights helpers. Parameters::load
 * caches the rows that apply to one subsystem, and getCS looks them up. loadLabSettings builds a
 * LabSettings record, with apply converting each value by the field's kind. The rights tests cover
 * per-instrument function rights, module rights mapped onto action names, the operation log and
 * per-user parameters. Each fixture inserts rows straight through db() before calling the code
 * under test.
 */
#include "DbTest.h"

#include "app/Rights.h"
#include "core/LabSettings.h"
#include "core/Parameters.h"
#include "core/Session.h"

using namespace lis;
using lis::test::DbTest;

namespace {

class ParametersTest : public DbTest {
protected:
    // SYXT00 defaults to '999', and such rows are read for subsystem J in every test here.
    void param(const QString &name, const QString &value, const QString &systems = QStringLiteral("999"))
    {
        db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES (?, ?, ?)"), { name, value, systems });
    }
};

TEST_F(ParametersTest, GetCsFindsNamesCaseInsensitivelyTrimsAndFallsBackOnEmpty)
{
    // ' Y ' comes back as 'Y', and the name stored as ' JY_ZKLJDYYS ' is found without its blanks,
    // so names and values are trimmed. Lookups also ignore case.
    param(QStringLiteral("JY_SFQYXTSYH"), QStringLiteral(" Y "));
    param(QStringLiteral(" JY_ZKLJDYYS "), QString());
    // SYXT00 is matched item by item in a comma list. 'J,Z' applies to J, while 'Z' and 'JJ,Z' do
    // not.
    param(QStringLiteral("JY_MZSFQS"), QStringLiteral("Y"), QStringLiteral("J,Z"));
    param(QStringLiteral("JY_JYCJSFBQX"), QStringLiteral("Y"), QStringLiteral("Z"));
    param(QStringLiteral("JY_TXMFS"), QStringLiteral("2"), QStringLiteral("JJ,Z"));
    Parameters p;
    p.load(db(), QStringLiteral("J"));
    EXPECT_EQ(p.getCS(QStringLiteral("jy_sfqyxtsyh"), QStringLiteral("N")), QStringLiteral("Y"));
    EXPECT_EQ(p.getCS(QStringLiteral("  JY_SFQYXTSYH "), QStringLiteral("N")), QStringLiteral("Y"));
    // An empty stored value gives the caller's default, not the empty text.
    EXPECT_EQ(p.getCS(QStringLiteral("JY_ZKLJDYYS"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    EXPECT_EQ(p.getCS(QStringLiteral("JY_MZSFQS"), QStringLiteral("N")), QStringLiteral("Y")); // "J,Z" applies
    EXPECT_EQ(p.getCS(QStringLiteral("JY_JYCJSFBQX"), QStringLiteral("N")), QStringLiteral("N")); // "Z" alone does not
    EXPECT_EQ(p.getCS(QStringLiteral("JY_TXMFS"), QStringLiteral("0")), QStringLiteral("0")); // "JJ" is not "J"
    EXPECT_EQ(p.getCS(QStringLiteral("NOT_THERE"), QStringLiteral("x")), QStringLiteral("x"));

    // The cache is not refreshed during a session.
    db().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'N' WHERE NAME00 = 'JY_SFQYXTSYH'"));
    EXPECT_EQ(p.getCS(QStringLiteral("JY_SFQYXTSYH"), QStringLiteral("N")), QStringLiteral("Y"));
}

TEST_F(ParametersTest, FirstRowWinsInTheCacheAndLastRowInTheSettingsRecord)
{
    // Both rows apply to J. The Parameters cache keeps the first row read, 12. loadLabSettings
    // applies rows in turn, so the later row's 14 overwrites it.
    param(QStringLiteral("JY_TXMLENGTH"), QStringLiteral("12"));
    param(QStringLiteral("JY_TXMLENGTH"), QStringLiteral("14"), QStringLiteral("J"));
    Parameters p;
    p.load(db(), QStringLiteral("J"));
    EXPECT_EQ(p.getCS(QStringLiteral("JY_TXMLENGTH")), QStringLiteral("12"));
    EXPECT_EQ(loadLabSettings(db(), 0).JY_TXMLENGTH, 14);
}

TEST_F(ParametersTest, LabSettingsKeepStartValuesAndConvertByKind)
{
    // A default-constructed LabSettings holds the start values that loadLabSettings keeps when no
    // row names a field, for example JY_TXMLENGTH 10.
    const LabSettings start;
    LabSettings s = loadLabSettings(db(), 5);
    EXPECT_EQ(s.JY_TXMLENGTH, 10);
    EXPECT_TRUE(s.JY_ZYYXNEW);
    EXPECT_EQ(s.JY_CBGDCXSHSFXGBGSJ, QStringLiteral("Y"));
    EXPECT_EQ(s.YS_ZHXMXZ, QStringLiteral("N"));
    EXPECT_FALSE(s.isLabDepartment);

    // Text fields take the value as stored, and integers are parsed. Flags are on only for 'Y' in
    // upper case. YS_ZHXMXZ becomes 'Y' or 'N': 'Yes' gives 'Y', and 'x' gives 'N' further down.
    param(QStringLiteral("JY_LIS_AND_HIS"), QStringLiteral("HIS3"));
    param(QStringLiteral("JY_BBCJRQFW"), QStringLiteral("7"));
    param(QStringLiteral("JY_SFCYXZDL"), QStringLiteral("Y"));
    param(QStringLiteral("JY_DYDZCL"), QStringLiteral("y")); // lower case reads as off
    param(QStringLiteral("JY_ZYYXNEW"), QStringLiteral("N"));
    param(QStringLiteral("JY_XSYSFXM"), QString()); // stored as empty text
    param(QStringLiteral("YS_ZHXMXZ"), QStringLiteral("Yes"));
    // The department list is trimmed and searched for the id between commas. So 5 matches, but 51
    // does not, because ',51,' is not in ',3,5,17,'.
    param(QStringLiteral("JY_JYKSBH"), QStringLiteral(" 3,5,17 "));
    // Names that are not settings, with or without the JY_ prefix, change nothing.
    param(QStringLiteral("JY_UNKNOWN"), QStringLiteral("Y"));
    param(QStringLiteral("XT_OTHER"), QStringLiteral("Y"));
    s = loadLabSettings(db(), 5);
    EXPECT_EQ(s.JY_LIS_AND_HIS, QStringLiteral("HIS3"));
    EXPECT_EQ(s.JY_BBCJRQFW, 7);
    EXPECT_TRUE(s.JY_SFCYXZDL);
    EXPECT_FALSE(s.JY_DYDZCL);
    EXPECT_FALSE(s.JY_ZYYXNEW);
    EXPECT_EQ(s.JY_XSYSFXM, QString());
    EXPECT_EQ(s.YS_ZHXMXZ, QStringLiteral("Y"));
    EXPECT_TRUE(s.isLabDepartment);
    EXPECT_FALSE(loadLabSettings(db(), 1).isLabDepartment); // "1" is not ",1," inside ",3,5,17,"
    EXPECT_FALSE(loadLabSettings(db(), 51).isLabDepartment);
    // No row sets JY_TXMLENGTH this time, so it keeps its start value.
    EXPECT_EQ(s.JY_TXMLENGTH, start.JY_TXMLENGTH);
}

TEST(LabSettingsApply, IntegerThatIsNoNumberKeepsItsStartValue)
{
    LabSettings s;
    // apply returns true for a known name even when the value does not parse. 'abc' leaves 10 in
    // place, while an empty value sets 0, so empty and non-numeric input are handled differently.
    EXPECT_TRUE(s.apply(QStringLiteral("JY_TXMLENGTH"), QStringLiteral("abc"), 0));
    EXPECT_EQ(s.JY_TXMLENGTH, 10);
    s.apply(QStringLiteral("JY_TXMLENGTH"), QString(), 0);
    EXPECT_EQ(s.JY_TXMLENGTH, 0);
    s.apply(QStringLiteral("YS_ZHXMXZ"), QStringLiteral("x"), 0);
    EXPECT_EQ(s.YS_ZHXMXZ, QStringLiteral("N"));
    // Only a name that is not a setting makes apply return false.
    EXPECT_FALSE(s.apply(QStringLiteral("JY_NOT_A_SETTING"), QStringLiteral("Y"), 0));
}

class RightsTest : public DbTest {
protected:
    // Links a staff member, an instrument code and a right id in JY_YGQXZD.
    void grant(qint64 staff, const QString &instrument, qint64 rightId)
    {
        db().exec(QStringLiteral("INSERT INTO JY_YGQXZD (YGBH00, YQDH00, QXID00) VALUES (?, ?, ?)"), { staff, instrument, rightId });
    }
    void right(qint64 id, const QString &type, const QString &code)
    {
        // Defines a right by type and code, using the code as its name as well.
        db().exec(QStringLiteral("INSERT INTO JY_QXZD00 (QXID00, QXLX00, QXGNDH, QXGNMC) VALUES (?, ?, ?, ?)"), { id, type, code, code });
    }
    // Registers a module with its action name, shown title and BZ0000 value. Staff 8 below shows
    // that '0' gives a module to every user.
    void module(const QString &code, const QString &internal, const QString &shown, const QString &open,
        const QString &system = QStringLiteral("J"))
    {
        db().exec(QStringLiteral("INSERT INTO XT_XTMK00 (MKDM00, XTDM00, MKNBMC, MKWBMC, BZ0000) VALUES (?, ?, ?, ?, ?)"),
            { code, system, internal, shown, open });
    }
};

// A grant succeeds only when its right has the asked type and code on exactly that instrument.
// Right 2 is ZKCL/JGXG, so staff 101 passes ZKCL/JGXG on A1 but fails JGCL/JGXG. '$$' is just
// another instrument code here.
TEST_F(RightsTest, FunctionRightIsPerStaffTypeInstrumentAndCode)
{
    right(1, QStringLiteral("JGCL"), QStringLiteral("JGSH"));
    right(2, QStringLiteral("ZKCL"), QStringLiteral("JGXG"));
    right(3, QStringLiteral("SFSH"), QStringLiteral("SH00"));
    grant(101, QStringLiteral("A1"), 1);
    grant(101, QStringLiteral("A1"), 2);
    grant(102, QStringLiteral("$$"), 3);
    struct Case {
        qint64 staff;
        const char *type, *instrument, *code;
        bool expected;
    };
    const Case cases[] = {
        { 101, "JGCL", "A1", "JGSH", true },
        { 101, "JGCL", "B2", "JGSH", false },
        { 101, "JGCL", "A1", "JGXG", false },
        { 101, "ZKCL", "A1", "JGXG", true },
        { 102, "JGCL", "A1", "JGSH", false },
        { 102, "SFSH", "$$", "SH00", true },
        { 101, "JGCL", "A1' OR '1'='1", "JGSH", false },
    };
    // The last case's instrument code contains quotes and matches no grant, so the code is
    // compared as a value.
    for (const Case &c : cases)
        EXPECT_EQ(
            hasFunctionRight(db(), c.staff, QString::fromLatin1(c.type), QString::fromLatin1(c.instrument), QString::fromLatin1(c.code)),
            c.expected)
            << c.staff << ' ' << c.type << ' ' << c.instrument << ' ' << c.code;
}

TEST_F(RightsTest, ModuleRightsYieldActionsAndReportEntries)
{
    // The trailing blank of 'Act_LIS_JYJGCL ' is gone in actionNames. The subsystem Z row never
    // appears for J.
    module(QStringLiteral("J01"), QStringLiteral("Act_LIS_JYJGCL "), QStringLiteral("检验结果处理"), QStringLiteral("1"));
    module(QStringLiteral("J02"), QStringLiteral("Act_LIS_BBCJ"), QStringLiteral("标本采集"), QStringLiteral("1"));
    module(QStringLiteral("J03"), QStringLiteral("REPORT"), QStringLiteral("工作量统计"), QStringLiteral("1"));
    module(QStringLiteral("J04"), QStringLiteral("Act_LIS_HELP"), QStringLiteral("帮助"), QStringLiteral("0"));
    module(QStringLiteral("Z01"), QStringLiteral("Act_ZY_X"), QStringLiteral("住院"), QStringLiteral("1"), QStringLiteral("Z"));
    db().exec(QStringLiteral("INSERT INTO XT_YHMKQX (YGBH00, XTDM00, MKDM00) VALUES (7, 'J', 'J01')"));
    db().exec(QStringLiteral("INSERT INTO XT_YHMKQX (YGBH00, XTDM00, MKDM00) VALUES (7, 'J', 'J03')"));
    db().exec(QStringLiteral("INSERT INTO XT_YHMKQX (YGBH00, XTDM00, MKDM00) VALUES (7, 'Z', 'Z01')"));

    // Staff 7 gets J01 and J03 by grant, plus J04, whose BZ0000 is '0'. J02 is not granted. The
    // REPORT module also yields one report entry carrying its shown title.
    const ModuleRights user = loadModuleRights(db(), 7, QStringLiteral("J"));
    EXPECT_EQ(
        user.actionNames, QStringList({ QStringLiteral("Act_LIS_JYJGCL"), QStringLiteral("REPORT"), QStringLiteral("Act_LIS_HELP") }));
    ASSERT_EQ(user.reports.size(), 1u);
    EXPECT_EQ(user.reports[0].title, QStringLiteral("工作量统计"));
    // Accelerator marks are ignored: 'Act_LIS_JYJGCL(&R)' and 'Act_LIS_HELP&' are enabled. The
    // ungranted Act_LIS_BBCJ is off.
    const auto states = applyModuleRights(
        user, { QStringLiteral("Act_LIS_JYJGCL(&R)"), QStringLiteral("Act_LIS_BBCJ"), QStringLiteral("Act_LIS_HELP&") });
    EXPECT_TRUE(states.at(QStringLiteral("Act_LIS_JYJGCL(&R)")));
    EXPECT_FALSE(states.at(QStringLiteral("Act_LIS_BBCJ")));
    EXPECT_TRUE(states.at(QStringLiteral("Act_LIS_HELP&")));

    // Staff 0 holds every module of the subsystem; a user without rights only the open ones.
    EXPECT_EQ(loadModuleRights(db(), 0, QStringLiteral("J")).actionNames.size(), 4);
    EXPECT_EQ(loadModuleRights(db(), 8, QStringLiteral("J")).actionNames, QStringList({ QStringLiteral("Act_LIS_HELP") }));
}

TEST_F(RightsTest, OperationLogAndUserParameters)
{
    Session s;
    s.staffId = 12;
    s.staffName = QStringLiteral("张三");
    s.workstationAddress = QStringLiteral("10.0.0.5");
    // logOperation writes one XT_XTCZRZ row and returns its CZID00. The content starts with XTDM:J
    // and names the operator, the workstation address and the window's state change from the last
    // two arguments. The table column is BM_CKBM00.
    const qint64 id = logOperation(db(), s, QStringLiteral("3"), QStringLiteral("采血2号"), QStringLiteral("0"), QStringLiteral("1"));
    const auto row = db().firstRow(QStringLiteral("SELECT * FROM XT_XTCZRZ WHERE CZID00 = ?"), { id });
    ASSERT_TRUE(row);
    EXPECT_EQ(
        row->text(QStringLiteral("CZNR00")), QStringLiteral("XTDM:J 操作员:张三 操作员机器ip:10.0.0.5 操作内容：窗口采血2号状态0->1"));
    EXPECT_EQ(row->text(QStringLiteral("CZTABLE")), QStringLiteral("BM_CKBM00"));
    EXPECT_EQ(row->integer(QStringLiteral("CZRYBM")), 12);
    EXPECT_EQ(row->text(QStringLiteral("DATAID")), QStringLiteral("3"));

    // With nothing saved for staff 12, loadUserSettings returns its default lookup column.
    EXPECT_EQ(loadUserSettings(db(), 12).lookupColumn, QStringLiteral("拼音码"));
    saveUserParameters(db(), 12, { { QStringLiteral("GRID_WIDTH"), QStringLiteral("80") } });
    saveUserParameters(
        db(), 12, { { QStringLiteral("FZSRF0"), QStringLiteral("五笔码") }, { QStringLiteral("RTNRUM"), QStringLiteral("50") } });
    // Each save writes only its own keys and replaces an earlier value of the same key, so RTNRUM
    // goes from 50 to 60.
    saveUserParameters(db(), 12, { { QStringLiteral("RTNRUM"), QStringLiteral("60") } });
    const StaffLookupSettings u = loadUserSettings(db(), 12);
    EXPECT_EQ(u.lookupColumn, QStringLiteral("五笔码"));
    EXPECT_EQ(u.lookupRowLimit, 60);
    // inputMethod reads as the Wubi method, although no key for it was saved here.
    EXPECT_EQ(u.inputMethod, QStringLiteral("王码五笔型"));
    EXPECT_EQ(userParameter(db(), 12, QStringLiteral("GRID_WIDTH")), QStringLiteral("80")); // untouched by later saves
    // For a staff member without that key, the given fallback comes back.
    EXPECT_EQ(userParameter(db(), 13, QStringLiteral("GRID_WIDTH"), QStringLiteral("d")), QStringLiteral("d"));
}

} // namespace
