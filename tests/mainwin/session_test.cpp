/*
 * Tests the main window's session logic: rights from the demo groups, session preparation from
 * stored settings, report-taker verification, urgent-report counting and acknowledgement, notices,
 * the database object check, skins, the read-only query tool, idle logoff, status-bar layout and
 * request-entry routing. ShellDbTest pins the server clock to kNow, so "today" is 20240315 and
 * every stamp written is 20240315 10:30:00. ShellRightsTest runs on the demo data, and the plain
 * TEST cases need no database. Each database test seeds its rows through db() and then calls one
 * function at a time.
 */
#include "DbTest.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/MainWindowActions.h"
#include "app/MainWindowNotices.h"
#include "app/MainWindowSession.h"
#include "app/SqlTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lis;
using namespace lis::test;

namespace {

// Converts UTF-8 literals so Chinese text compares equal with QString results.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Pinned as the server time by ShellDbTest, so rows dated 20240315 count as today and 20240314 as
// yesterday.
const QDateTime kNow(QDate(2024, 3, 15), QTime(10, 30, 0));

// The actions a user with any module gets. Action_XT_ICKJ00 is missing from the set of a user
// without modules.
QSet<QString> shellActions()
{
    return { "Action_XT_login0", "Action_XT_exit00", "Action_XT_Password", "Action_XT_lock00", "Action_XT_toolbar", "Action_XT_ICKJ00" };
}

} // namespace

class ShellRightsTest : public DemoDbTest { };

// For each demo user, the enabled set must equal exactly the shell actions plus the modules of the
// user's groups. No extra action and no missing one is allowed, and none of these users gets photo
// permission.
TEST_F(ShellRightsTest, DemoUsersGetTheActionsOfTheirGroups)
{
    const struct {
        qint64 staffId;
        QStringList modules;
    } cases[] = {
        { 2, // 1001 检验技师
            { "Act_LIS_JYSQ_JYSQDRR", "Act_LIS_JYSQ_JYSQDBH", "Act_LIS_JYJG_JYJGCL", "Act_LIS_JYJG_JYJGHB", "Act_LIS_TJCX_JYJGCX",
                "Act_LIS_TJCX_GZLCX", "Act_LIS_TJCX_BBXXCX", "Act_LIS_ZLKZ_ZKJGCL", "Act_LIS_ZLKZ_ZKPIC0", "Act_LIS_ZLKZ_BBCSKZ",
                "Act_LIS_TJCX_WJZCX", "Act_LIS_JYSQ_JYQSDY", "Act_LIS_SJGL_SJKCCX" } },
        { 3, // 1002 检验审核
            { "Act_LIS_JYSQ_JYSQDBH", "Act_LIS_JYJG_JYJGCL", "Act_LIS_JYJG_JYJGHB", "Act_LIS_JYJG_JGTSCL", "Act_LIS_TJCX_JYJGCX",
                "Act_LIS_TJCX_GZLCX", "Act_LIS_TJCX_BBXXCX", "Act_LIS_TJCX_WJZCX", "Act_LIS_TJCX_CXYBCX", "Act_LIS_ZLKZ_ZKJGCL",
                "Act_LIS_ZLKZ_ZKPIC0" } },
        { 4, // 2001 病区护士
            { "Act_LIS_JYSQ_ZYbbCJ", "Act_LIS_TXM_ZYPRINT", "Act_LIS_TXM", "Act_LIS_TJCX_JYJGCX", "Act_LIS_JYSQ_JYSQDRR" } },
        { 5, // 3001 门诊采血
            { "Act_LIS_JYSQ_JYbbCJ", "Act_LIS_TXM_MZPRINT", "Act_LIS_TXM", "Act_LIS_TJCX_JYJGCX", "Act_LIS_TJCX_JYSKQD" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.staffId);
        ShellState state;
        applyShellRights(db(), c.staffId, QStringLiteral("J"), state);
        QSet<QString> expected = shellActions();
        for (const QString &m : c.modules)
            expected.insert(m);
        EXPECT_EQ(state.enabledActions, expected);
        EXPECT_FALSE(state.photoPermission);
    }
}

TEST_F(ShellRightsTest, AdministratorHoldsEveryModuleAndTheMainWindowKeepsSessionActions)
{
    ShellState admin;
    applyShellRights(db(), 1, QStringLiteral("J"), admin); // 0001: group "*"
    // Every action of the main window must be enabled for the administrator, except that
    // act_LIS_ZDWH_XTCSSZ may be off.
    for (const ActionDef &a : mainActions()) {
        // The demo modules list every action of the window.
        if (a.name == QLatin1String("act_LIS_ZDWH_XTCSSZ") && !admin.isEnabled(a.name))
            continue;
        EXPECT_TRUE(admin.isEnabled(a.name)) << a.name.toStdString();
    }
    EXPECT_TRUE(admin.photoPermission);

    // Somebody without any module: only what the session itself needs.
    db().exec(QStringLiteral("UPDATE XT_XTMK00 SET BZ0000 = '1'"));
    ShellState nobody;
    applyShellRights(db(), 424242, QStringLiteral("J"), nobody);
    EXPECT_EQ(nobody.enabledActions,
        (QSet<QString> { "Action_XT_login0", "Action_XT_exit00", "Action_XT_Password", "Action_XT_lock00", "Action_XT_toolbar" }));
}

TEST_F(ShellRightsTest, PrepareSessionReadsSettingsFlagsAndTheLabRecord)
{
    AppContext app;
    app.db = openSecond();
    app.session.staffId = 2;
    app.session.departmentId = 301;
    // Clears user 2's settings and stores only a search column and a report printer, so every
    // other field must fall back to its default. The specimen printer comes from the argument
    // passed to prepareSession.
    db().exec(QStringLiteral("DELETE FROM XT_YHCS00 WHERE YGBH00 = 2"));
    db().exec(QStringLiteral("INSERT INTO XT_YHCS00 (YGBH00, NAME00, VALUE0) VALUES (2, 'FZSRF0', ?), (2, 'JYBGDPRT', 'Report-1')"),
        { u("五笔码") });
    // With no record marked current, the tube prefix falls back to "NO".
    db().exec(QStringLiteral("UPDATE JY_SGCJZD SET DQZY00 = 'N'"));
    ShellState state;
    // An empty optional means prepareSession found no fatal problem.
    EXPECT_FALSE(prepareSession(app, state, QStringLiteral("Default-PR")).has_value());
    EXPECT_EQ(state.user.searchColumn, u("五笔码"));
    EXPECT_EQ(state.user.inputMethod, u("王码五笔型"));
    EXPECT_EQ(state.user.matchDirection, QStringLiteral("Y"));
    EXPECT_EQ(state.user.rowLimit, QStringLiteral("30"));
    EXPECT_EQ(state.user.reportPrinter, QStringLiteral("Report-1"));
    EXPECT_EQ(state.user.specimenPrinter, QStringLiteral("Default-PR"));
    EXPECT_EQ(state.tubeMakerPrefix, QStringLiteral("NO"));
    EXPECT_TRUE(app.lab.isLabDepartment) << "the demo laboratory is listed in JY_JYKSBH";
    EXPECT_EQ(state.skin, u("无"));

    // Marking the lowest-id record current makes that record's QZ0000 the prefix.
    db().exec(QStringLiteral("UPDATE JY_SGCJZD SET DQZY00 = 'Y' WHERE SGCJID = (SELECT MIN(SGCJID) FROM JY_SGCJZD)"));
    // A version text "5.0版" turns on the version-5 request entry. The checks below show
    // '05.00.120416.000' also counts as version 5, and '4.9' does not.
    db().exec(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = ? WHERE XTDM00 = 'J'"), { u("5.0版") });
    EXPECT_FALSE(prepareSession(app, state, {}).has_value());
    EXPECT_NE(state.tubeMakerPrefix, QStringLiteral("NO"));
    EXPECT_EQ(state.tubeMakerPrefix, db().scalarText(QStringLiteral("SELECT QZ0000 FROM JY_SGCJZD WHERE DQZY00 = 'Y'")));
    EXPECT_TRUE(state.requestEntryVersion5);
    db().exec(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = '05.00.120416.000' WHERE XTDM00 = 'J'"));
    EXPECT_TRUE(isRequestEntryVersion5(db(), QStringLiteral("J")));
    db().exec(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = '4.9' WHERE XTDM00 = 'J'"));
    EXPECT_FALSE(isRequestEntryVersion5(db(), QStringLiteral("J")));
}

// A known work number with the right password returns the staff id without a warning. An unknown
// number and a wrong password each add a message. A blank number returns nothing and adds no
// message.
TEST_F(ShellRightsTest, ReportTakerMustNameAStaffMemberWithTheRightPassword)
{
    ScriptedInteraction ui;
    EXPECT_EQ(verifyReportTaker(db(), ui, QStringLiteral("J"), QStringLiteral("1001"), QString::fromLatin1(kDemoPassword)), 2);
    EXPECT_TRUE(ui.texts_of(QStringLiteral("warn")).isEmpty());

    EXPECT_FALSE(verifyReportTaker(db(), ui, QStringLiteral("J"), QStringLiteral("9999"), QStringLiteral("x")).has_value());
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back().text, u("不存在该工号,请重新输入"));
    EXPECT_EQ(ui.messages.back().caption, u("提示"));

    EXPECT_FALSE(verifyReportTaker(db(), ui, QStringLiteral("J"), QStringLiteral("1001"), QStringLiteral("wrong")).has_value());
    EXPECT_EQ(ui.messages.back().text, u("密码错误！"));

    const size_t before = ui.messages.size();
    EXPECT_FALSE(verifyReportTaker(db(), ui, QStringLiteral("J"), QStringLiteral("  "), QStringLiteral("x")).has_value());
    EXPECT_EQ(ui.messages.size(), before) << "an empty work number is ignored";
}

// Pins the server clock in SetUp. request() inserts one JY_YW0000 row from its arguments in column
// order and names the patient P<id>.
class ShellDbTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        db().pinServerNow(kNow);
    }
    // A default taker becomes a null qint64 QVariant, so BGCKR0 is NULL and the report counts as
    // not yet taken.
    void request(qint64 id, qint64 dept, qint64 ward, const char *state, const char *urgent, const char *date, QVariant taker = {})
    {
        db().exec(
            QStringLiteral(
                "INSERT INTO JY_YW0000 (JYYWID, SQKS00, SQBQ00, JGZT00, YXBZ00, PYRQ00, BGCKR0, BRXM00) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { id, dept, ward, QString::fromLatin1(state), QString::fromLatin1(urgent), QString::fromLatin1(date),
                taker.isValid() ? taker : QVariant(QMetaType::fromType<qint64>()), QStringLiteral("P%1").arg(id) });
    }
};

TEST_F(ShellDbTest, UrgentReportCountAndAcknowledgement)
{
    request(1, 201, 0, "6", "Y", "20240315"); // counted
    request(2, 0, 201, "8", "Y", "20240315"); // counted through the ward
    request(3, 201, 0, "5", "Y", "20240315"); // not finished
    request(4, 201, 0, "6", "N", "20240315"); // not urgent
    request(5, 201, 0, "6", "Y", "20240314"); // yesterday: listed, not counted
    request(6, 201, 0, "6", "Y", "20240315", qint64(9)); // already acknowledged
    request(7, 202, 0, "6", "Y", "20240315"); // another department
    // Department 201 counts rows 1 and 2: row 1 matches on SQKS00 and row 2 on SQBQ00. Both are
    // finished, urgent, dated today and untaken. Rows 3 to 7 each miss one condition. Department
    // 202 gets only row 7.
    EXPECT_EQ(countPendingUrgentReports(db(), 201), 2);
    EXPECT_EQ(countPendingUrgentReports(db(), 202), 1);
    EXPECT_EQ(countPendingUrgentReports(db(), 301), 0);

    const auto list = pendingUrgentReports(db(), 201);
    std::vector<qint64> ids;
    for (const auto &r : list)
        ids.push_back(r.requestId);
    // The list also holds yesterday's row 5, and the state codes come back as text.
    EXPECT_EQ(ids, (std::vector<qint64> { 1, 2, 5 }));
    EXPECT_EQ(list[0].state, u("已审核"));
    EXPECT_EQ(list[1].state, u("已打印"));

    // A report finishing while the list is open is not in it and stays pending.
    request(8, 201, 0, "6", "Y", "20240315");
    // Only the ids passed in are stamped, 3 of them, with taker 4 and the pinned time. Row 8
    // arrived after the list was read, so it still counts as pending: count 1.
    EXPECT_EQ(acknowledgeUrgentReports(db(), 4, 201, ids), 3);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT BGCKSJ FROM JY_YW0000 WHERE JYYWID = 1")), QStringLiteral("20240315 10:30:00"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BGCKR0 FROM JY_YW0000 WHERE JYYWID = 2")).toLongLong(), 4);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT BGCKR0 FROM JY_YW0000 WHERE JYYWID = 6")).toLongLong(), 9) << "earlier taker kept";
    EXPECT_EQ(countPendingUrgentReports(db(), 201), 1);
    // Ids of another department are not touched.
    EXPECT_EQ(acknowledgeUrgentReports(db(), 4, 201, { 7 }), 0);
    EXPECT_EQ(countPendingUrgentReports(db(), 202), 1);
}

TEST_F(ShellDbTest, NoticesForTheSubsystemAndDepartmentUntilRead)
{
    auto notice = [&](qint64 n, const char *system, const char *valid, QVariant departments, const char *date) {
        db().exec(QStringLiteral("INSERT INTO HT_XTTSXX (XH0000, XTDM00, BT0000, NR0000, FBRQ00, FBSJ00, YXQ000, JSKSBH) VALUES (?, ?, ?, "
                                 "?, ?, '08:00:00', ?, ?)"),
            { n, QString::fromLatin1(system), QStringLiteral("T%1").arg(n), QStringLiteral("text"), QString::fromLatin1(date),
                QString::fromLatin1(valid), departments });
    };
    // For system J and department 12, notices 1 and 2 count. Notice 1 is valid through today and
    // names no department. Notice 2 is for every system ("-1") and lists 12. Notice 3 is another
    // system, 4 expired yesterday and 5 is only for department 2.
    notice(1, "J", "20240315", QVariant(QMetaType::fromType<QString>()), "20240301"); // valid today, everybody
    notice(2, "-1", "20241231", QStringLiteral("5,12"), "20240310"); // all systems, department 12
    notice(3, "Z", "20241231", QVariant(QMetaType::fromType<QString>()), "20240311"); // another subsystem
    notice(4, "J", "20240314", QVariant(QMetaType::fromType<QString>()), "20240312"); // expired
    notice(5, "J", "20241231", QStringLiteral("2"), "20240313"); // department 2 only

    Session s;
    s.staffId = 7;
    s.departmentId = 12;
    EXPECT_EQ(countValidNotices(db(), s), 2);
    auto numbers = [](const std::vector<Notice> &v) {
        std::vector<qint64> out;
        for (const auto &n : v)
            out.push_back(n.number);
        return out;
    };
    EXPECT_EQ(numbers(validNotices(db(), s)), (std::vector<qint64> { 1, 2 }));
    // With XTXXSFJXPX set to 'Y' the order turns around: notice 2, published 20240310, now comes
    // before notice 1, published 20240301.
    db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('XTXXSFJXPX', 'Y', '999')"));
    EXPECT_EQ(numbers(validNotices(db(), s)), (std::vector<qint64> { 2, 1 }));

    // Reading a notice writes a XT_YHXXRZ row stamped with the pinned time, and that notice drops
    // out of the unread list.
    markNoticeRead(db(), s, 2);
    EXPECT_EQ(numbers(unreadNotices(db(), s)), (std::vector<qint64> { 1 }));
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT JSRQ00 || ' ' || JSSJ00 FROM XT_YHXXRZ WHERE XH0000 = '2'")),
        QStringLiteral("20240315 10:30:00"));
    Session otherDepartment = s;
    otherDepartment.departmentId = 2;
    EXPECT_EQ(numbers(unreadNotices(db(), otherDepartment)), (std::vector<qint64> { 5, 1 }));

    // With no system parameters, polling is off at 10000 ms. HT_SFQYXTXXTSGN 'Y' turns it on, and
    // HT_XTXXTSSJJG sets the interval.
    EXPECT_FALSE(noticePolling(db()).enabled);
    EXPECT_EQ(noticePolling(db()).intervalMs, 10000);
    db().exec(QStringLiteral(
        "INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('HT_SFQYXTXXTSGN', 'Y', '999'), ('HT_XTXXTSSJJG', '2500', '999')"));
    EXPECT_TRUE(noticePolling(db()).enabled);
    EXPECT_EQ(noticePolling(db()).intervalMs, 2500);
}

TEST_F(ShellDbTest, MissingDatabaseObjectsEndTheStart)
{
    // A complete schema gives no fatal error. Dropping one table gives an error with a fixed
    // caption and message, and details that start with a fixed prefix, name the missing object and
    // end with a period.
    EXPECT_FALSE(checkDatabaseObjects(db()).has_value());
    db().exec(QStringLiteral("DROP TABLE XT_YHXXRZ"));
    const auto fatal = checkDatabaseObjects(db());
    ASSERT_TRUE(fatal.has_value());
    EXPECT_EQ(fatal->caption, u("错误"));
    EXPECT_EQ(fatal->message, u("系统错误,请与系统管理员联系."));
    EXPECT_TRUE(fatal->details.startsWith(u("系统如下数据库对象失效:")));
    EXPECT_TRUE(fatal->details.contains(QStringLiteral("XT_YHXXRZ"))) << fatal->details.toStdString();
    EXPECT_TRUE(fatal->details.endsWith(QStringLiteral(".")));
}

TEST_F(ShellDbTest, SkinIsStoredPerUserAndNeverLeavesTheSkinsFolder)
{
    // Without a stored row the skin is "无". Saving twice keeps a single SYSTEMSKIN row, holding
    // the last name saved.
    EXPECT_EQ(loadSkinName(db(), 3), u("无"));
    saveSkinName(db(), 3, QStringLiteral("Blue"));
    saveSkinName(db(), 3, QStringLiteral("Green"));
    EXPECT_EQ(loadSkinName(db(), 3), QStringLiteral("Green"));
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_YHCS00 WHERE YGBH00 = 3 AND NAME00 = 'SYSTEMSKIN'")), QStringLiteral("1"));

    QTemporaryDir dir;
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Green.qss")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("QWidget{}");
    f.close();
    // A name given with or without ".skn" maps to the matching .qss file inside the folder.
    EXPECT_EQ(skinFilePath(dir.path(), QStringLiteral("Green")), f.fileName());
    EXPECT_EQ(skinFilePath(dir.path(), QStringLiteral("Green.skn")), f.fileName());
    // Names that climb out of the folder, are absolute, contain a separator, are the no-skin
    // entry, are empty or have no file all give an empty path.
    for (const char *bad : { "../Green", "/etc/passwd", "..", "sub/Green", "C:\\x", "无", "", "Missing" })
        EXPECT_TRUE(skinFilePath(dir.path(), u(bad)).isEmpty()) << bad;
    // The no-skin entry comes first, followed by the .qss files found in the folder.
    EXPECT_EQ(availableSkins(dir.path()), (QStringList { u("无"), QStringLiteral("Green") }));
}

TEST_F(ShellDbTest, QueryToolOnlyReadsAndLeavesTheConnectionWritable)
{
    const struct {
        const char *sql;
        bool allowed;
    } cases[] = {
        { "select 1", true },
        { "  WITH a AS (SELECT 1 AS x) SELECT x FROM a;", true },
        { "(select 1)", true },
        { "select ';' as semi", true },
        { "select 1 -- ; drop table x", true },
        { "", false },
        { "  ;  ", false },
        { "delete from XT_XTCS00", false },
        { "select 1; delete from XT_XTCS00", false },
        { "with d as (delete from XT_XTCS00 returning *) select * from d", false },
        { "select * from XT_XTCS00 for update", false },
        { "PRAGMA query_only = 0", false },
    };
    for (const auto &c : cases)
        EXPECT_EQ(!checkQueryText(u(c.sql)).has_value(), c.allowed) << c.sql;

    db().exec(QStringLiteral("INSERT INTO XT_XTCS00 (NAME00, VALUE0, SYXT00) VALUES ('JY_A', '1', '999'), ('JY_B', '2', '999')"));
    // With a limit of 1 and two matching rows, one row comes back and truncated is set.
    QueryResult r
        = runReadOnlyQuery(db(), QStringLiteral("SELECT NAME00, VALUE0 FROM XT_XTCS00 WHERE NAME00 LIKE 'JY_%' ORDER BY NAME00;"), 1);
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.columns, (QStringList { QStringLiteral("NAME00"), QStringLiteral("VALUE0") }));
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_TRUE(r.truncated);
    r = runReadOnlyQuery(db(), QStringLiteral("SELECT no_such_column FROM XT_XTCS00"));
    EXPECT_FALSE(r.error.isEmpty());
    // runReadOnlyQuery refuses a write with the same check and returns the tool's message as the
    // error instead of running it.
    r = runReadOnlyQuery(db(), QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'x'"));
    EXPECT_EQ(r.error, u("辅助查询工具只能执行一条查询语句(SELECT)!"));
    // Writing works again afterwards, on the same connection.
    EXPECT_EQ(db().exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = '3' WHERE NAME00 = 'JY_A'")), 1);
}

TEST(IdleLogoff, LogsOffPastTheLimitAndInputStartsOver)
{
    // A limit of 5 minutes is 300 ticks. Ticks 1 to 300 return false, and the 301st returns true.
    IdleLogoff idle;
    idle.configure(QStringLiteral("Y"), QStringLiteral("5"));
    ASSERT_TRUE(idle.isActive());
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE(idle.tick()) << i;
    EXPECT_TRUE(idle.tick()); // second 301

    idle.configure(QStringLiteral("Y"), QStringLiteral("5"));
    for (int i = 0; i < 299; ++i)
        idle.tick();
    // Input resets the count, so 300 more quiet ticks are needed before logoff.
    idle.reset(); // a mouse movement at second 299
    for (int i = 0; i < 300; ++i)
        ASSERT_FALSE(idle.tick());
    EXPECT_TRUE(idle.tick());

    for (const auto &[flag, minutes] :
        std::vector<std::pair<QString, QString>> { { "N", "5" }, { "Y", "" }, { "Y", "5.5" }, { "Y", "abc" }, { "", "5" } }) {
        idle.configure(flag, minutes);
        EXPECT_FALSE(idle.isActive()) << flag.toStdString() << "/" << minutes.toStdString();
        EXPECT_FALSE(idle.tick());
    }
    // The flag and the minutes are trimmed, and the flag is accepted in lower case: 1 minute gives
    // 60 seconds.
    idle.configure(QStringLiteral(" y "), QStringLiteral(" 1 "));
    EXPECT_EQ(idle.limitSeconds(), 60);
}

TEST(MainWindowSession, StatusBarAndRequestEntryRoute)
{
    Session s;
    s.staffName = u("李娜");
    s.departmentName = u("检验科");
    s.hospitalName = u("示范医院");
    // With no reviewer parameter, the name stands alone, slot 1 has width 0 and the reviewer items
    // are hidden.
    auto l = statusBarLayout(s, Parameters::fromPairs({}));
    EXPECT_EQ(l.texts[0], u("李娜"));
    EXPECT_EQ(l.widths[1], 0);
    EXPECT_FALSE(l.reviewerItemsVisible);
    EXPECT_EQ(l.texts[2], u("检验科"));
    EXPECT_EQ(l.texts[3], u("示范医院"));
    s.reviewerId = 3;
    s.reviewerName = u("王芳");
    // JY_SFQYXTSYH is trimmed before the 'Y' test. With a reviewer set, the first two slots get
    // prefixes and slot 1 widens to 70.
    l = statusBarLayout(s, Parameters::fromPairs({ { QStringLiteral("JY_SFQYXTSYH"), QStringLiteral(" Y ") } }));
    EXPECT_EQ(l.texts[0], u("检验:李娜"));
    EXPECT_EQ(l.texts[1], u("审核:王芳"));
    EXPECT_EQ(l.widths[1], 70);
    EXPECT_TRUE(l.reviewerItemsVisible);
    // The clock writes the date as the shell's date format says.
    EXPECT_EQ(statusClockText(QDateTime(QDate(2026, 3, 5), QTime(8, 5, 9))), QStringLiteral("2026.03.05 08:05:09"));

    LabSettings lab;
    // The version-5 flag alone chooses the form, and the work number is not asked for by default.
    EXPECT_EQ(requestEntryRoute(lab, true).formName, QStringLiteral("FrmJY_JYDSQ"));
    EXPECT_EQ(requestEntryRoute(lab, false).formName, QStringLiteral("FrmYJ_XMWH"));
    EXPECT_FALSE(requestEntryRoute(lab, false).askWorkNumber);
    // Either of these JY_LIS_AND_HIS modes overrides the flag: the route opens the health-check
    // registration form modally and asks for a work number.
    for (const char *mode : { "VXJYJK", "TOHIS" }) {
        lab.JY_LIS_AND_HIS = QString::fromLatin1(mode);
        const auto r = requestEntryRoute(lab, true);
        EXPECT_TRUE(r.askWorkNumber);
        EXPECT_TRUE(r.modal);
        EXPECT_EQ(r.formName, forms::healthCheckRegistration());
    }
}
