// The login dialog as logic: attempts, the code table, departments, the OK checks, session log,
// service windows, switching user and the hospital check. Runs on the demo hospital.
#include "DbTest.h"
#include "LoginFixtures.h"
#include "ScriptedInteraction.h"
#include "app/AppContext.h"
#include "app/LoginFlow.h"
#include "app/SessionLog.h"

using namespace lis;
using namespace lis::test;

namespace {

// Connect as the shell does it, minus the network: the connection is handed over, an unknown
// work number answers "not connected".
class FakeBackend : public LoginBackend {
public:
    // Handed to ctx on the first connect; afterwards it is null, so later connects keep whatever
    // ctx.db already holds.
    std::unique_ptr<Database> pending;
    // Counts read by the tests to tell when the flow reconnects and to check that the start-up
    // checks run once.
    int connects = 0;
    int checks = 0;
    // When set, connect or startupChecks reports this condition, which the flow turns into a Fatal
    // step.
    std::optional<FatalCondition> connectFatal;
    std::optional<FatalCondition> checkFatal;

    // A set connectFatal wins and nothing is handed over. Otherwise the pending database moves
    // into ctx, and the work number counts as known only when an active staff row (CZBZ00 = '1')
    // has UPPER(XKH000) equal to it as given.
    ConnectResult connect(AppContext &ctx, const QString &workNumber) override
    {
        ++connects;
        if (connectFatal)
            return { false, connectFatal };
        if (pending)
            ctx.db = std::move(pending);
        const bool known
            = ctx.db->firstRow(QStringLiteral("SELECT YGBH00 FROM BM_YGBM00 WHERE UPPER(XKH000) = ? AND CZBZ00 = '1'"), { workNumber })
                  .has_value();
        return { known, std::nullopt };
    }
    std::optional<FatalCondition> startupChecks(AppContext &) override
    {
        ++checks;
        return checkFatal;
    }
    // Fixed values: the session and its log row are expected to carry LAB-PC7, and the
    // service-window test registers device 5 under 10.0.0.7.
    QString workstationAddress() override { return QStringLiteral("10.0.0.7"); }
    QString computerName() override { return QStringLiteral("LAB-PC7"); }
};

// Each test gets a fresh AppContext with no connection. SetUp prepares a second demo connection,
// which the first connect moves into ctx.
class LoginFlowTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        backend.pending = openSecond();
    }
    // Every flow built here shares the fixture's context, scripted UI and backend, so ctx.session
    // and backend counters carry across flows within one test.
    LoginFlow flow(LoginFlow::Mode mode = LoginFlow::Mode::Login) { return LoginFlow(ctx, ui, backend, mode); }
    QString pw() const { return QString::fromLatin1(kDemoPassword); }
    // Uses the context's database once a login has connected, and the fixture's own connection
    // before that; tests change data through it.
    Database &work() { return ctx.isConnected() ? ctx.database() : db(); }

    AppContext ctx;
    ScriptedInteraction ui;
    FakeBackend backend;
};

} // namespace

// Five wrong passwords are refused, and the sixth attempt ends the program even with the right
// password, so the limit counts attempts, not failures.
TEST_F(LoginFlowTest, FiveAttemptsThenTheProgramEnds)
{
    LoginFlow f = flow();
    for (int i = 1; i <= 5; ++i) {
        const LoginStep s = f.passwordEntered(QStringLiteral("1001"), QStringLiteral("wrong%1").arg(i));
        EXPECT_EQ(s.kind, LoginStep::Kind::Refused);
        EXPECT_EQ(s.label, QStringLiteral("密码错误！"));
        EXPECT_EQ(s.focus, LoginFocus::WorkNumber);
    }
    const LoginStep last = f.passwordEntered(QStringLiteral("1001"), pw());
    ASSERT_EQ(last.kind, LoginStep::Kind::Fatal);
    EXPECT_EQ(last.fatal->text, QStringLiteral("五次登录不成功,退出系统!"));
    // Nothing typed: nothing happens and nothing is counted.
    LoginFlow g = flow();
    // An empty work number gives Nothing and leaves attempts at 0.
    EXPECT_EQ(g.passwordEntered(QString(), QStringLiteral("x")).kind, LoginStep::Kind::Nothing);
    EXPECT_EQ(g.attempts(), 0);
}

TEST_F(LoginFlowTest, CodeTableAndSuperUser)
{
    LoginFlow f = flow();
    // super is refused before any connect.
    LoginStep s = f.passwordEntered(QStringLiteral("super"), QStringLiteral("x"));
    EXPECT_EQ(s.kind, LoginStep::Kind::Refused);
    EXPECT_EQ(s.label, QStringLiteral("该系统不能以\"超级用户\"的身份登录！"));
    EXPECT_EQ(backend.connects, 0);

    // Unknown work number: Connect says no, code -2.
    s = f.passwordEntered(QStringLiteral("9999"), QStringLiteral("x"));
    EXPECT_EQ(s.code, -2);
    EXPECT_EQ(s.label, QStringLiteral("用户名或密码错误！"));
    EXPECT_EQ(s.focus, LoginFocus::WorkNumber);

    // Until a check succeeds every attempt connects; afterwards only the user check runs.
    s = f.passwordEntered(QStringLiteral("1001"), QStringLiteral("bad"));
    // -4 is a wrong password for a known user; loginType reads "0" under the demo settings.
    EXPECT_EQ(s.code, -4);
    EXPECT_EQ(f.loginType(), QStringLiteral("0"));
    // Connects are counted from here on. The right password connects once more and runs the
    // start-up checks; repeating it does neither.
    const int before = backend.connects;
    s = f.passwordEntered(QStringLiteral("1001"), pw());
    EXPECT_EQ(s.kind, LoginStep::Kind::Checked);
    EXPECT_EQ(s.focus, LoginFocus::Department);
    EXPECT_EQ(backend.connects, before + 1);
    EXPECT_EQ(backend.checks, 1);
    s = f.passwordEntered(QStringLiteral("1001"), pw());
    EXPECT_EQ(backend.connects, before + 1);
    EXPECT_EQ(backend.checks, 1); // the start-up checks run once
    // Leaving the work-number field connects again (this is the sixth attempt of this dialog).
    f.workNumberLeft();
    // super, 9999, bad and two right passwords make five attempts, so this one is the sixth and is
    // fatal.
    EXPECT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Fatal);
    // A new flow starts counting at zero. Its first check connects, and leaving the field makes it
    // connect again, which gives before + 3 in total.
    LoginFlow g = flow();
    g.passwordEntered(QStringLiteral("1001"), pw());
    g.workNumberLeft();
    g.passwordEntered(QStringLiteral("1001"), pw());
    EXPECT_EQ(backend.connects, before + 3);

    // Card codes switch the login type.
    work().exec(QStringLiteral("UPDATE XT_YYXT00 SET DLFS00 = '2' WHERE XTDM00 = 'J'"));
    s = g.passwordEntered(QStringLiteral("1001"), pw());
    EXPECT_EQ(s.code, -3);
    EXPECT_EQ(s.label, QStringLiteral("不是合法的员工卡！"));
    EXPECT_EQ(s.focus, LoginFocus::Password);
    EXPECT_EQ(g.loginType(), QStringLiteral("1"));
}

// A fatal result from startupChecks ends the login even after a correct password, and its caption
// is passed through. A fatal connect ends the login before the user is looked up.
TEST_F(LoginFlowTest, FatalConditionsOfConnectAndChecksEndTheLogin)
{
    backend.checkFatal = FatalCondition { QStringLiteral("数据库版本低"), QStringLiteral("警告") };
    LoginFlow f = flow();
    LoginStep s = f.passwordEntered(QStringLiteral("0001"), pw());
    ASSERT_EQ(s.kind, LoginStep::Kind::Fatal);
    EXPECT_EQ(s.fatal->caption, QStringLiteral("警告"));

    backend.connectFatal = FatalCondition { QStringLiteral("数据库连接失败！"), QString() };
    LoginFlow g = flow();
    s = g.passwordEntered(QStringLiteral("0001"), pw());
    ASSERT_EQ(s.kind, LoginStep::Kind::Fatal);
    EXPECT_EQ(s.fatal->text, QStringLiteral("数据库连接失败！"));
}

// Checking and confirming 0001 fills ctx.session from the database and the backend, loads the
// parameters and writes a session-log row whose exit date TCRQ00 is still empty.
TEST_F(LoginFlowTest, SuccessfulLoginPublishesTheSessionAndOpensTheLog)
{
    LoginFlow f = flow();
    ASSERT_EQ(f.passwordEntered(QStringLiteral("0001"), pw()).kind, LoginStep::Kind::Checked);
    // 0001 may work in 检验科 (its own, first) and the other granted departments of natures 0 and 2.
    ASSERT_FALSE(f.departments().empty());
    EXPECT_EQ(f.departments().front().id, 301);
    // Index 0 picks the first listed department, which is the home department 301.
    const LoginStep s = f.confirm(QStringLiteral("0001"), pw(), 0);
    ASSERT_EQ(s.kind, LoginStep::Kind::LoggedIn) << s.label.toStdString();

    const Session &session = ctx.session;
    EXPECT_EQ(session.staffId, 1);
    EXPECT_EQ(session.workNumber, QStringLiteral("0001"));
    EXPECT_EQ(session.staffName, QStringLiteral("张伟"));
    EXPECT_EQ(session.departmentId, 301);
    EXPECT_EQ(session.hospitalId, QStringLiteral("1001"));
    EXPECT_EQ(session.hospitalName, QStringLiteral("江州市第一人民医院"));
    EXPECT_EQ(session.computerName, QStringLiteral("LAB-PC7"));
    EXPECT_EQ(session.subsystemVersion, QStringLiteral("05.00.120416.000"));
    EXPECT_TRUE(ctx.params.isLoaded());
    // sessionLogNo is the key LSH000 of the new XT_XTRZ00 row.
    ASSERT_GT(session.sessionLogNo, 0);
    const auto row = work().firstRow(
        QStringLiteral("SELECT YGBH00, DLJSJ0, XTDM00, DLKS00, TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = ?"), { session.sessionLogNo });
    ASSERT_TRUE(row);
    EXPECT_EQ(row->integer(QStringLiteral("YGBH00")), 1);
    EXPECT_EQ(row->text(QStringLiteral("DLJSJ0")), QStringLiteral("LAB-PC7"));
    EXPECT_EQ(row->text(QStringLiteral("XTDM00")), QStringLiteral("J"));
    EXPECT_EQ(row->integer(QStringLiteral("DLKS00")), 301);
    EXPECT_TRUE(row->text(QStringLiteral("TCRQ00")).isEmpty());

    // Kept before closing, because closeSessionLog resets sessionLogNo to 0.
    const qint64 number = session.sessionLogNo;
    closeSessionLog(work(), ctx.session, SessionEnd::ProgramExit);
    // Closing stamps TCRQ00 with the server date in the same text form that serverDate returns.
    EXPECT_EQ(work().scalarText(QStringLiteral("SELECT TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = ?"), { number }), work().serverDate());
    EXPECT_EQ(ctx.session.sessionLogNo, 0);
}

// confirm runs its checks in order: work number present, password, department index within the
// list, then the right to the subsystem. Each failure gives its own message.
TEST_F(LoginFlowTest, OkChecksInOrder)
{
    // OK with nothing typed.
    LoginFlow f = flow();
    LoginStep s = f.confirm(QString(), QString(), -1);
    EXPECT_EQ(s.label, QStringLiteral("请输入用户名（胸卡号）！"));

    // OK before leaving the password field checks the password first.
    s = f.confirm(QStringLiteral("1001"), QStringLiteral("bad"), -1);
    EXPECT_EQ(s.label, QStringLiteral("密码错误！"));

    // A department that is not in the list.
    ASSERT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Checked);
    // An index equal to size() is one past the end and is refused.
    s = f.confirm(QStringLiteral("1001"), pw(), static_cast<int>(f.departments().size()));
    EXPECT_EQ(s.label, QStringLiteral("请选择正确的部门！"));

    // No right to the subsystem: a staff member with departments but neither group nor module.
    addStaff(work(), 77, QStringLiteral("7701"), password::hash(QStringLiteral("pw77")));
    // This single grant row gives staff 77 one listed department, yet OK is still refused.
    work().exec(QStringLiteral("INSERT INTO XT_YHBMQX (XTDM00, YGBH00, BMBH00, PLXH00) VALUES ('J', 77, 301, 1)"));
    LoginFlow g = flow();
    ASSERT_EQ(g.passwordEntered(QStringLiteral("7701"), QStringLiteral("pw77")).kind, LoginStep::Kind::Checked);
    ASSERT_EQ(g.departments().size(), 1u);
    s = g.confirm(QStringLiteral("7701"), QStringLiteral("pw77"), 0);
    EXPECT_EQ(s.label, QStringLiteral("该员工无权操作该系统！"));

    // No departments at all: OK goes back to the work number.
    addStaff(work(), 78, QStringLiteral("7801"), password::hash(QStringLiteral("pw78")));
    LoginFlow h = flow();
    ASSERT_EQ(h.passwordEntered(QStringLiteral("7801"), QStringLiteral("pw78")).kind, LoginStep::Kind::Checked);
    EXPECT_TRUE(h.departments().empty());
    s = h.confirm(QStringLiteral("7801"), QStringLiteral("pw78"), -1);
    EXPECT_EQ(s.kind, LoginStep::Kind::Refused);
    EXPECT_EQ(s.focus, LoginFocus::WorkNumber);
}

// Department 301 is moved to hospital id 7777, which has no hospital entry. confirm then turns
// fatal after the session-log row has been opened, so that row must be closed again and no session
// left logged in.
TEST_F(LoginFlowTest, UnknownHospitalEndsTheProgram)
{
    work().exec(QStringLiteral("UPDATE BM_BMBM00 SET YYID00 = '7777' WHERE BMBH00 = 301"));
    LoginFlow f = flow();
    ASSERT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Checked);
    const LoginStep s = f.confirm(QStringLiteral("1001"), pw(), 0);
    ASSERT_EQ(s.kind, LoginStep::Kind::Fatal);
    EXPECT_EQ(s.fatal->text, QStringLiteral("您所登录科室的医院ID：(7777)不在系统中\r\n请联系管理员检查科室是否维护错误！"));
    EXPECT_EQ(s.fatal->caption, QStringLiteral("警告"));
    EXPECT_FALSE(ctx.session.isLoggedIn());
    // The session-log row written on the way is closed again.
    EXPECT_EQ(work().scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_XTRZ00 WHERE TCRQ00 IS NULL")), QStringLiteral("0"));
}

// loginDepartments for subsystem J and staff 0001 under different LoginSettings, with natures "02"
// unless given.
TEST_F(LoginFlowTest, DepartmentListRules)
{
    Database &d = work();
    // 0001: home 301 first, then 302, 303 and 901 (nature 3, administration: not listed).
    auto names = [&](const LoginSettings &s, const QString &natures = QStringLiteral("02")) {
        std::vector<qint64> ids;
        for (const auto &dep : loginDepartments(d, QStringLiteral("J"), QStringLiteral("0001"), natures, s))
            ids.push_back(dep.id);
        return ids;
    };
    LoginSettings plain;
    // xzdlbm and deptOnly each narrow the list to one department number; yyid00 keeps only the
    // departments of that hospital.
    EXPECT_EQ(names(plain), (std::vector<qint64> { 301, 302, 303 }));
    LoginSettings only302 = plain;
    only302.xzdlbm = QStringLiteral("302");
    EXPECT_EQ(names(only302), (std::vector<qint64> { 302 }));
    LoginSettings deptOnly = plain;
    deptOnly.deptOnly = QStringLiteral("303");
    EXPECT_EQ(names(deptOnly), (std::vector<qint64> { 303 }));
    LoginSettings otherHospital = plain;
    otherHospital.yyid00 = QStringLiteral("2002");
    EXPECT_TRUE(names(otherHospital).empty());
    LoginSettings thisHospital = plain;
    thisHospital.yyid00 = QStringLiteral("1001");
    EXPECT_EQ(names(thisHospital).size(), 3u);
    LoginSettings injected = plain;
    injected.xzdlbm = QStringLiteral("301 OR 1=1"); // not a department number: nothing matches
    EXPECT_TRUE(names(injected).empty());
    // Without natures: only the home department.
    EXPECT_EQ(names(plain, QString()), (std::vector<qint64> { 301 }));
    // Order by PLXH00 first.
    d.exec(QStringLiteral("UPDATE XT_YHBMQX SET PLXH00 = 0 WHERE YGBH00 = 1 AND BMBH00 = 303"));
    // Setting PLXH00 to 0 for 303 puts it ahead of home department 301, so the order key outranks
    // being the home department.
    EXPECT_EQ(names(plain).front(), 303);
}

TEST_F(LoginFlowTest, ServiceWindowRegistration)
{
    Database &d = work();
    d.exec(QStringLiteral("UPDATE XT_XTCS00 SET VALUE0 = 'Y' WHERE NAME00 IN ('XT_SQIPDZ', 'YF_CKJRZTXG')"));
    d.exec(QStringLiteral("INSERT INTO XT_SQIPDZ (JQBH00, JQMC00, IP0000, ZT0000) VALUES (5, '采血机', '10.0.0.7', '0')"));
    d.exec(QStringLiteral("DELETE FROM BM_CKBM00 WHERE BMBH00 = 301"));
    d.exec(
        QStringLiteral("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, FLAG00, BMBH00, JQBH00, ZT0000) VALUES (91, '一号窗', 'J', 301, 5, '2')"));
    d.exec(
        QStringLiteral("INSERT INTO BM_CKBM00 (CKBH00, CKMC00, FLAG00, BMBH00, JQBH00, ZT0000) VALUES (92, '二号窗', 'J', 301, 5, '1')"));

    // Refusing the choice refuses the login; nothing stays marked.
    LoginFlow f = flow();
    ASSERT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Checked);
    LoginStep s = f.confirm(QStringLiteral("1001"), pw(), 0);
    EXPECT_EQ(s.label, QStringLiteral("无权在该部门操作该系统！"));
    EXPECT_EQ(d.scalarText(QStringLiteral("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 5")), QStringLiteral("0"));

    // A window still in use asks; no refuses.
    ui.texts.push_back(QStringLiteral("二号窗"));
    ui.answers.push_back(false);
    s = f.confirm(QStringLiteral("1001"), pw(), 0);
    EXPECT_EQ(s.label, QStringLiteral("无权在该部门操作该系统！"));
    EXPECT_EQ(ui.messages.back().text, QStringLiteral("二号窗可能还在工作中！\r\n请确认该窗口已退出工作！"));

    // Window 91, with status '2', is taken without a question. It and device 5 are set to '1', and
    // one XT_XTCZRZ row is logged for BM_CKBM00 id 91.
    ui.texts.push_back(QStringLiteral("一号窗"));
    s = f.confirm(QStringLiteral("1001"), pw(), 0);
    ASSERT_EQ(s.kind, LoginStep::Kind::LoggedIn);
    EXPECT_EQ(ctx.session.serviceWindow, QStringLiteral("91"));
    EXPECT_EQ(d.scalarText(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 91")), QStringLiteral("1"));
    EXPECT_EQ(d.scalarText(QStringLiteral("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 5")), QStringLiteral("1"));
    EXPECT_EQ(
        d.scalarText(QStringLiteral("SELECT COUNT(*) FROM XT_XTCZRZ WHERE CZTABLE = 'BM_CKBM00' AND DATAID = '91'")), QStringLiteral("1"));

    // Leaving the program gives window and device back.
    closeSessionLog(d, ctx.session, SessionEnd::ProgramExit);
    EXPECT_EQ(d.scalarText(QStringLiteral("SELECT ZT0000 FROM BM_CKBM00 WHERE CKBH00 = 91")), QStringLiteral("2"));
    EXPECT_EQ(d.scalarText(QStringLiteral("SELECT ZT0000 FROM XT_SQIPDZ WHERE JQBH00 = 5")), QStringLiteral("0"));
}

// Switch mode reuses the running connection and replaces the session: staff 3 (work number 1002)
// gets a new log number, and the first session's row gets its exit date. In Lock mode the typed
// 0001 is ignored and the check runs against the fixed 1002, so staff 3 stays logged in.
TEST_F(LoginFlowTest, SwitchUserAndLock)
{
    LoginFlow f = flow();
    ASSERT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Checked);
    ASSERT_EQ(f.confirm(QStringLiteral("1001"), pw(), 0).kind, LoginStep::Kind::LoggedIn);
    const qint64 first = ctx.session.sessionLogNo;

    LoginFlow sw = flow(LoginFlow::Mode::Switch);
    EXPECT_EQ(sw.caption(), QStringLiteral("注销"));
    LoginStep s = sw.passwordEntered(QStringLiteral("1002"), pw());
    ASSERT_EQ(s.kind, LoginStep::Kind::Checked);
    ASSERT_EQ(sw.confirm(QStringLiteral("1002"), pw(), 0).kind, LoginStep::Kind::LoggedIn);
    EXPECT_EQ(backend.connects, 1); // the running connection serves the switch
    EXPECT_EQ(ctx.session.staffId, 3);
    EXPECT_NE(ctx.session.sessionLogNo, first);
    EXPECT_NE(work().scalarText(QStringLiteral("SELECT TCRQ00 FROM XT_XTRZ00 WHERE LSH000 = ?"), { first }, QString()), QString());

    // Lock: the work number is fixed to the current user; another user's password does not open it.
    LoginFlow lock = flow(LoginFlow::Mode::Lock);
    EXPECT_EQ(lock.caption(), QStringLiteral("该系统被王芳锁定"));
    EXPECT_EQ(lock.okButtonText(), QStringLiteral("解锁(&Y)"));
    EXPECT_EQ(lock.fixedWorkNumber(), QStringLiteral("1002"));
    s = lock.passwordEntered(QStringLiteral("0001"), QStringLiteral("wrong"));
    EXPECT_EQ(s.code, -4);
    ASSERT_EQ(lock.passwordEntered(QStringLiteral("0001"), pw()).kind, LoginStep::Kind::Checked);
    ASSERT_EQ(lock.confirm(QStringLiteral("0001"), pw(), 0).kind, LoginStep::Kind::LoggedIn);
    EXPECT_EQ(ctx.session.staffId, 3);
}

// With auto login on, autoFill offers the configured user in Login mode only, and Switch gives
// none. Because serverName equals cxkServerName, the opening notice names the query database. The
// automatic flag ends up in the session.
TEST_F(LoginFlowTest, AutomaticLoginAndReplicaNotice)
{
    ctx.config.login.autoLogin = QStringLiteral("Y");
    ctx.config.login.autoUser = QStringLiteral("1001");
    ctx.config.login.autoPass = QStringLiteral("secret");
    ctx.config.login.serverName = QStringLiteral("lab.db");
    ctx.config.login.cxkServerName = QStringLiteral("lab.db");
    LoginFlow f = flow();
    ASSERT_TRUE(f.autoFill());
    EXPECT_EQ(f.autoFill()->workNumber, QStringLiteral("1001"));
    EXPECT_EQ(f.openingNotice(), QStringLiteral("请注意：您当前登录的是查询库!"));
    EXPECT_FALSE(flow(LoginFlow::Mode::Switch).autoFill());
    // An automatic login skips the password-age check later.
    ASSERT_EQ(f.passwordEntered(QStringLiteral("1001"), pw()).kind, LoginStep::Kind::Checked);
    ASSERT_EQ(f.confirm(QStringLiteral("1001"), pw(), 0).kind, LoginStep::Kind::LoggedIn);
    EXPECT_TRUE(ctx.session.automaticLogin);
}

TEST(LoginFields, CharacterRules)
{
    // In these examples, filterWorkNumber keeps letters and digits and drops blanks, '-', '_',
    // quotes and non-ASCII characters. filterPassword drops blanks, quotes, backslash, tab and
    // non-ASCII characters. isPasswordChar accepts '!' and '~' but rejects space and 0x7F.
    EXPECT_EQ(filterWorkNumber(QStringLiteral(" ab-12_Z中'")), QStringLiteral("ab12Z"));
    EXPECT_EQ(filterPassword(QStringLiteral("a b\"c'd\\e!~中\t")), QStringLiteral("abcde!~"));
    EXPECT_TRUE(isPasswordChar(u'!'));
    EXPECT_TRUE(isPasswordChar(u'~'));
    EXPECT_FALSE(isPasswordChar(u' '));
    EXPECT_FALSE(isPasswordChar(QChar(0x7F)));
}
