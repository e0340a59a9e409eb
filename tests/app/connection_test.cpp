/*
 * Tests the login connection, the version checks and small server-side helpers against the test
 * database that DbTest supplies. connectDatabase uses the database target loaded from Login.INI
 * into ctx.config and runs two stages, each logging a row in XT_XTLJ00. On success it leaves a
 * working connection in the AppContext. A failure comes back as a ConnectOutcome whose status,
 * message and details connectionFailureText turns into what the login shows. The remaining tests
 * cover the log-trimming schedule and deletion, schema and application version verdicts, server
 * date formats, sequences, and how engine errors are reduced and saved.
 */
#include "DbTest.h"
#include "data/Migrations.h"

#include "app/AppContext.h"
#include "app/BootstrapCredential.h"
#include "app/Connection.h"
#include "app/ErrorReport.h"
#include "app/ServerDate.h"
#include "app/VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace lis;
using lis::test::DbTest;

namespace {

// Writes the workstation's Login.INI naming the database, with any further lines.
::testing::AssertionResult writeLoginIni(const QString &folder, const QString &serverName, const QString &extra = {})
{
    // Returns an AssertionResult instead of asserting inside, so a caller's ASSERT_TRUE stops the
    // whole test when the file cannot be written. extra is appended as it stands after [MAIN], so
    // it may open further sections.
    QFile ini(QDir(folder).filePath(QStringLiteral("Login.INI")));
    if (!ini.open(QIODevice::WriteOnly))
        return ::testing::AssertionFailure() << "cannot write " << ini.fileName().toStdString();
    ini.write(QStringLiteral("[MAIN]\nSERVERNAME=%1\n%2").arg(serverName, extra).toUtf8());
    return ::testing::AssertionSuccess();
}

class ConnectTest : public DbTest {
protected:
    // DbTest::SetUp must run first so that target() and db() refer to a ready database. Staff 101
    // is active with XKH000 'ab12' in lower case; staff 102 has XKH000 'GONE' but CZBZ00 '0'.
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_TRUE(writeLoginIni(m_config.path(), target(), m_extra));
        ctx.config = loadConfig(m_config.path());
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (101, 'ab12', '李四', '1')"));
        db().exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, CZBZ00) VALUES (102, 'GONE', '王五', '0')"));
    }
    void rewriteIni(const QString &extra) { ASSERT_TRUE(writeLoginIni(m_config.path(), target(), extra)); }
    int logRows(const QString &ident)
    {
        // Counts connection-log rows for one client identification, written as host@work number.
        return db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_XTLJ00 WHERE IP0000 = ?"), { ident }).toInt();
    }
    QTemporaryDir m_config;
    QString m_extra;
    AppContext ctx;
};

TEST_F(ConnectTest, BothStagesWriteAConnectionLogRowAndHandOverTheWorkingConnection)
{
    // AB12 finds the stored lower-case ab12. Each of the two stages leaves one row under that
    // identification, with system code J, an eight-character date and an eight-character time.
    const ConnectOutcome out = connectDatabase(ctx, QStringLiteral("AB12"), { QStringLiteral("10.1.1.9") });
    ASSERT_TRUE(out.connected()) << out.message.toStdString() << " / " << out.details.toStdString();
    ASSERT_TRUE(ctx.isConnected());
    EXPECT_FALSE(ctx.session.sessionId.isEmpty());
    EXPECT_EQ(logRows(QStringLiteral("10.1.1.9@AB12")), 2);
    const auto row = db().firstRow(QStringLiteral("SELECT * FROM XT_XTLJ00 WHERE IP0000 = '10.1.1.9@AB12'"));
    EXPECT_EQ(row->text(QStringLiteral("XTDM00")), QStringLiteral("J"));
    EXPECT_EQ(row->text(QStringLiteral("LJRQ00")).size(), 8);
    EXPECT_EQ(row->text(QStringLiteral("LJSJ00")).size(), 8);
    // The working connection reads the same database.
    EXPECT_EQ(ctx.database().scalarText(QStringLiteral("SELECT ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = 101")), QStringLiteral("李四"));

    AppContext other;
    other.config = ctx.config;
    // Work number 0 connects although the fixture adds no staff row for it, and its rows are
    // logged with @0:0 after the host.
    EXPECT_TRUE(connectDatabase(other, QStringLiteral("0"), { QStringLiteral("10.1.1.9") }).connected());
    EXPECT_EQ(logRows(QStringLiteral("10.1.1.9@0:0")), 2);
}

TEST_F(ConnectTest, UnknownOrInactiveWorkNumberIsNotConnected)
{
    // An unknown number, an inactive one and a quoted expression all give UnknownWorkNumber. The
    // last shows that the text is matched as a value, not read as SQL.
    for (const char *work : { "NOBODY", "GONE", "' OR '1'='1" }) {
        AppContext c;
        c.config = ctx.config;
        const ConnectOutcome out = connectDatabase(c, QString::fromLatin1(work));
        EXPECT_EQ(out.status, ConnectOutcome::Status::UnknownWorkNumber) << work;
        EXPECT_FALSE(c.isConnected());
    }
}

TEST_F(ConnectTest, FailuresOfEachStageGiveTheirMessages)
{
    // Login.INI now names a YYID00 that has no XT_YYXX00 row, and the connection fails; adding the
    // row lets it through. ctx.db.reset() then drops that connection so ctx can be reused for the
    // later attempts.
    rewriteIni(QStringLiteral("[OTHER]\nYYID00=H9\n"));
    EXPECT_EQ(connectDatabase(ctx, QStringLiteral("AB12")).message, QStringLiteral("无法连接数据库！"));
    db().exec(QStringLiteral("INSERT INTO XT_YYXX00 (YYID00, YYQC00) VALUES ('H9', '第九医院')"));
    EXPECT_TRUE(connectDatabase(ctx, QStringLiteral("AB12")).connected());
    ctx.db.reset();

    db().exec(QStringLiteral("DROP TABLE XT_DBMS00"));
    ConnectOutcome out = connectDatabase(ctx, QStringLiteral("AB12"));
    EXPECT_EQ(out.status, ConnectOutcome::Status::Fatal);
    EXPECT_EQ(out.message, QStringLiteral("无法打开表XT_DBMS00!"));

    // With both tables now gone, the message is about the insert into XT_XTLJ00, so the log write
    // is reached before XT_DBMS00 is opened. Only the start and end are compared because the
    // middle names the database user.
    db().exec(QStringLiteral("DROP TABLE XT_XTLJ00"));
    out = connectDatabase(ctx, QStringLiteral("AB12"));
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("用户 "))) << out.message.toStdString();
    EXPECT_TRUE(out.message.endsWith(QStringLiteral(".XT_XTLJ00 没有Insert权限，请系统管理员赋权！"))) << out.message.toStdString();
    EXPECT_FALSE(ctx.isConnected());
}

TEST_F(ConnectTest, BootstrapAccountOfFirstLoginIniIsUsedOnPostgres)
{
    if (!db().isPostgres())
        GTEST_SKIP() << "SQLite has no accounts";
    // The stored account names a role the server lacks, so the first connection fails, and the
    // details must not echo the password in a pw@ form.
    ASSERT_EQ(storeBootstrapCredential(m_config.path(), QStringLiteral("no_such_bootstrap_role"), QStringLiteral("pw")), QString());
    ctx.config = loadConfig(m_config.path());
    const ConnectOutcome out = connectDatabase(ctx, QStringLiteral("AB12"));
    EXPECT_EQ(out.message, QStringLiteral("第一次连接数据库失败！"));
    EXPECT_FALSE(out.details.contains(QStringLiteral("pw@"))) << "the password must not reach the message";
}

TEST(ConnectSqlite, MissingDatabaseFileIsRefusedWithItsPath)
{
    if (lis::test::testEngine() != Engine::SQLite)
        GTEST_SKIP() << "the embedded database only";
    // A mistyped name (and a name in a folder that does not exist) never becomes a new, empty database.
    for (const QString &name : { QStringLiteral("lis-dmeo.db"), QStringLiteral("nowhere/lis.db") }) {
        QTemporaryDir config;
        ASSERT_TRUE(writeLoginIni(config.path(), name));
        AppContext ctx;
        ctx.config = loadConfig(config.path());
        // The expected path is the cleaned join of folder and name, the same text the failure line
        // shows after its label.
        const QString path = QDir::cleanPath(QDir(config.path()).filePath(name));
        const ConnectOutcome out = connectDatabase(ctx, QStringLiteral("0"));
        EXPECT_EQ(out.status, ConnectOutcome::Status::Fatal);
        EXPECT_EQ(out.message, QStringLiteral("第一次连接数据库失败！"));
        EXPECT_EQ(connectionFailureText(out), QStringLiteral("第一次连接数据库失败！\n数据库文件不存在：") + path);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(ctx.isConnected());
    }
}

TEST(ConnectSqlite, OlderDatabaseFileIsUpgradedOnFirstUse)
{
    if (lis::test::testEngine() != Engine::SQLite)
        GTEST_SKIP() << "the embedded database only";
    QTemporaryDir config;
    const QString file = QDir(config.path()).filePath(QStringLiteral("data.db"));
    {
        // A file made by the first release, with a request in it.
        auto old = Database::open(file);
        // Applying only the first migration leaves a schema that inspectSchema reports as Older,
        // and the row checks that the upgrade keeps data. The block ends before connectDatabase
        // opens the same file.
        migrate(*old, std::vector<Migration>(migrations().begin(), migrations().begin() + 1));
        old->exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', ?)"), { QStringLiteral("全血") });
        ASSERT_EQ(inspectSchema(*old).state, SchemaStatus::State::Older);
    }
    ASSERT_TRUE(writeLoginIni(config.path(), QStringLiteral("data.db")));
    AppContext ctx;
    ctx.config = loadConfig(config.path());
    const ConnectOutcome out = connectDatabase(ctx, QStringLiteral("0"));
    ASSERT_TRUE(out.connected()) << out.message.toStdString() << out.details.toStdString();
    // The first connection brings the file up to Current, and the row survives.
    EXPECT_EQ(inspectSchema(ctx.database()).state, SchemaStatus::State::Current);
    EXPECT_EQ(ctx.database().scalarText(QStringLiteral("SELECT BBMC00 FROM BM_BBZD00 WHERE BBID00 = '01'")), QStringLiteral("全血"));
}

TEST(ConnectFirstStage, UnreachableDatabaseFailsTheFirstConnection)
{
    QTemporaryDir config;
    // connect_timeout=2 caps the wait at two seconds, so the first stage fails quickly with
    // non-empty engine details.
    ASSERT_TRUE(writeLoginIni(config.path(), QStringLiteral("postgresql://nobody@127.0.0.1:1/none?connect_timeout=2")));
    AppContext ctx;
    ctx.config = loadConfig(config.path());
    const ConnectOutcome out = connectDatabase(ctx, QStringLiteral("X"));
    EXPECT_EQ(out.message, QStringLiteral("第一次连接数据库失败！"));
    EXPECT_FALSE(out.details.isEmpty());
    // The login shows why, in one line under the message.
    const QStringList shown = connectionFailureText(out).split(u'\n');
    ASSERT_EQ(shown.size(), 2) << connectionFailureText(out).toStdString();
    EXPECT_EQ(shown.at(0), QStringLiteral("第一次连接数据库失败！"));
    EXPECT_TRUE(out.details.startsWith(shown.at(1))) << shown.at(1).toStdString();
    EXPECT_FALSE(shown.at(1).isEmpty());
}

TEST(ConnectFirstStage, FailureTextKeepsTheFirstLineOfTheEnginesText)
{
    // Empty details add nothing. Leading blank lines and spaces are dropped, and only the first
    // line is kept, trimmed. 300 characters are cut to 199 plus an ellipsis, 200 in all.
    ConnectOutcome out;
    out.message = QStringLiteral("第一次连接数据库失败！");
    const struct {
        QString details;
        QString shown;
    } cases[] = {
        { QString(), QStringLiteral("第一次连接数据库失败！") },
        { QStringLiteral("\n  FATAL:  password authentication failed for user \"lis\"\n\tHINT: x"),
            QStringLiteral("第一次连接数据库失败！\nFATAL:  password authentication failed for user \"lis\"") },
        { QString(300, u'x'), QStringLiteral("第一次连接数据库失败！\n") + QString(199, u'x') + QChar(0x2026) },
    };
    for (const auto &c : cases) {
        out.details = c.details;
        EXPECT_EQ(connectionFailureText(out), c.shown) << c.details.toStdString();
    }
}

TEST(ConnectionLogTrim, RunsOutsideQuietHoursOnSampledSeconds)
{
    struct Case {
        const char *time;
        bool due;
    };
    // Each case pairs a clock time with the expected answer. 06:59:50 is due but 07:00:00, ten
    // seconds later, is not; within one minute, seconds 03 and 06 are due while 05 is not.
    const Case cases[] = { { "08:30:30", false }, { "10:00:03", true }, { "10:00:06", true }, { "10:00:05", false }, { "07:00:00", false },
        { "09:00:00", true }, { "13:59:50", false }, { "15:00:00", true }, { "06:59:50", true }, { "23:59:56", true } };
    for (const Case &c : cases)
        EXPECT_EQ(connectionLogTrimDue(QString::fromLatin1(c.time)), c.due) << c.time;
    // The cutoff is three days before the given yyyyMMdd day, counting the leap day. A work number
    // of 0 is written as 0:0 in the identification.
    EXPECT_EQ(connectionLogCutoff(QStringLiteral("20240301")), QStringLiteral("20240227"));
    EXPECT_EQ(clientIdentification(QStringLiteral("pc1"), QStringLiteral("0")), QStringLiteral("pc1@0:0"));
}

class TrimTest : public DbTest { };

TEST_F(TrimTest, DeletesAtMostTheLimitOfOldRowsOnly)
{
    // Seven rows fall before the cutoff, one on it and one after. The first trim stops at its
    // limit of 5 and leaves 2 old rows, the edge row and the new row, 4 in all. The second deletes
    // the other 3, so a row dated on the cutoff goes too and only new remains.
    Statement ins(db(), QStringLiteral("INSERT INTO XT_XTLJ00 (IP0000, LJRQ00) VALUES (?, ?)"));
    for (int i = 0; i < 7; ++i)
        ins.exec({ QStringLiteral("old%1").arg(i), QStringLiteral("20240226") });
    ins.exec({ QStringLiteral("edge"), QStringLiteral("20240227") });
    ins.exec({ QStringLiteral("new"), QStringLiteral("20240228") });
    EXPECT_EQ(trimConnectionLog(db(), QStringLiteral("20240227"), 5), 5);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM XT_XTLJ00")).toInt(), 4);
    EXPECT_EQ(trimConnectionLog(db(), QStringLiteral("20240227"), 500), 3);
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT IP0000 FROM XT_XTLJ00")), QStringLiteral("new"));
}

TEST(VersionCheckRules, SchemaVersion)
{
    // Majors 05.00 and 07.00 pass at build 120416 or later. 120415 is one build too low and gets
    // the low-version warning, which lists the accepted majors 03.00, 05.00 and 07.00. An unlisted
    // major such as 04.00 gets the wrong-version text, and -1 gets its own message.
    EXPECT_TRUE(schemaVersionVerdict(QStringLiteral("05.00.120416")).passed);
    EXPECT_TRUE(schemaVersionVerdict(QStringLiteral("07.00.130101")).passed);
    const CheckVerdict low = schemaVersionVerdict(QStringLiteral("05.00.120415"));
    EXPECT_FALSE(low.passed);
    EXPECT_EQ(low.caption, QStringLiteral("警告"));
    EXPECT_EQ(low.message,
        QStringLiteral("数据库版本低，软件无法运行，请联系管理员！\r\n本软件运行要求的数据库版本为：(03.00,05.00,07.00)."
                       "120416，实际的数据库版本为：05.00.120415。"));
    const CheckVerdict wrong = schemaVersionVerdict(QStringLiteral("04.00.130101"));
    EXPECT_TRUE(wrong.message.startsWith(QStringLiteral("数据库版本错误，软件无法运行，请联系管理员！\r\n")));
    EXPECT_TRUE(wrong.message.endsWith(QStringLiteral("实际的数据库版本为：04.00.130101。")));
    EXPECT_EQ(schemaVersionVerdict(QStringLiteral("-1")).message, QStringLiteral("本软件已升级为对数据库版本的控制\r\n请联系管理员！\r\n"));
}

TEST(VersionCheckRules, ApplicationVersion)
{
    const QString mine = QStringLiteral("05.00.120416.000");
    struct Case {
        const char *xtbb, *csbbIn;
        bool passed;
        const char *csbbOut;
    };
    // Traced against 05.00.120416.000, with csbb passed in and out. A register at the same build
    // passes whatever its suffix, and an equal version resets Y to N. A later build passes only
    // when csbb is Y, and Y is kept. A register that does not parse passes and sets csbb to Z. A
    // range with another major fails.
    const Case cases[] = {
        { "05.00.120416.001", "N", true, "N" },
        { "05.00.120416-b2", "N", true, "N" },
        { "05.00.120416.000", "Y", true, "N" },
        { "05.00.120417", "Y", true, "Y" },
        { "5.0版", "N", true, "Z" },
        { "05.00.120417", "N", false, "N" },
        { "05.01.120416-05.00.120416", "N", false, "N" },
    };
    for (const Case &c : cases) {
        QString csbb = QString::fromLatin1(c.csbbIn);
        const CheckVerdict v = applicationVersionVerdict(QString::fromUtf8(c.xtbb), mine, csbb);
        EXPECT_EQ(v.passed, c.passed) << c.xtbb;
        EXPECT_EQ(csbb, QString::fromLatin1(c.csbbOut)) << c.xtbb;
    }
    QString csbb = QStringLiteral("N");
    // A failing verdict names the required version, this program's version and a last code line, 4
    // in this case.
    EXPECT_EQ(applicationVersionVerdict(QStringLiteral("05.00.130000.000"), mine, csbb).message,
        QStringLiteral(
            "软件版本错误，软件无法运行，请联系管理员！\n要求的版本为:05.00.130000.000\n本软件版本为:05.00.120416.000\n测试信息：4"));
}

class VersionCheckTest : public DbTest { };

TEST_F(VersionCheckTest, ReadsTheRegisterAndWritesTheErrorLog)
{
    // A migrated database starts at the version this program requires; lowering DBBB00 brings the
    // low-version message.
    EXPECT_TRUE(checkSchemaVersion(db()).passed); // a migrated database carries our version
    db().exec(QStringLiteral("UPDATE XT_DBMS00 SET DBBB00 = '05.00.120415'"));
    EXPECT_TRUE(checkSchemaVersion(db()).message.startsWith(QStringLiteral("数据库版本低")));

    // The register row for J is at the same build with a later suffix, so the check passes, BMXZ00
    // comes back through v, and no error log is written.
    db().exec(QStringLiteral("INSERT INTO XT_YYXT00 (XTDM00, XTBB00, BMXZ00) VALUES ('J', '05.00.120416.002', 'AB')"));
    QTemporaryDir logs;
    QString csbb = QStringLiteral("N");
    SubsystemVersion v;
    EXPECT_TRUE(checkApplicationVersion(
        db(), QStringLiteral("J"), AppContext::programVersion(), csbb, logs.path(), QDateTime::currentDateTime(), &v)
                    .passed);
    EXPECT_EQ(v.bmxz00, QStringLiteral("AB"));
    EXPECT_TRUE(QDir(logs.path()).entryList(QDir::Files).isEmpty());

    db().exec(QStringLiteral("UPDATE XT_YYXT00 SET XTBB00 = '05.00.130000' WHERE XTDM00 = 'J'"));
    // A later register build fails. The log is named error plus the given clock time as year,
    // month, day, hour, minute and second digits, and it holds four non-empty lines ending with
    // the code line.
    const CheckVerdict bad = checkApplicationVersion(
        db(), QStringLiteral("J"), AppContext::programVersion(), csbb, logs.path(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    EXPECT_FALSE(bad.passed);
    EXPECT_EQ(bad.errorLogPath, QDir(logs.path()).filePath(QStringLiteral("error20240305140709.log")));
    QFile log(bad.errorLogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.value(3), QStringLiteral("测试信息：4"));
}

class ServerDateTest : public DbTest { };

TEST_F(ServerDateTest, FormatsTheServerClock)
{
    // pinServerNow fixes the clock, so every format is checked against one instant. An empty or
    // blank format gives the dotted date. The masks YYYY, MM, DD, HH24, MI and SS work in either
    // case, and double-quoted text is copied as it stands.
    db().pinServerNow(QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3)));
    EXPECT_EQ(serverDateText(db()), QStringLiteral("2024.02.09"));
    EXPECT_EQ(serverDateText(db(), QStringLiteral("  ")), QStringLiteral("2024.02.09"));
    EXPECT_EQ(serverDateText(db(), QStringLiteral("YYYYMMDD")), QStringLiteral("20240209"));
    EXPECT_EQ(serverDateText(db(), QStringLiteral("HH24:MI:SS")), QStringLiteral("07:05:03"));
    EXPECT_EQ(serverDateText(db(), QStringLiteral("yyyy-mm-dd hh24:mi")), QStringLiteral("2024-02-09 07:05"));
    EXPECT_EQ(serverDateText(db(), QStringLiteral("YYYY\"年\"MM\"月\"")), QStringLiteral("2024年02月"));
    EXPECT_EQ(serverDateTime(db()), QDateTime(QDate(2024, 2, 9), QTime(7, 5, 3)));
}

TEST(CheckDate, AcceptsRealDatesOnly)
{
    // Only year.month.day with real calendar values passes, with one-digit month and day and
    // surrounding spaces allowed; February 29 passes in a leap year only.
    for (const char *good : { "2024.02.29", "2024.2.9", " 2023.12.31 " })
        EXPECT_TRUE(checkDateText(QString::fromLatin1(good))) << good;
    // Rejected: empty text, February 29 in a common year, month 13, day 32, no dots, extra
    // trailing text, and letters.
    for (const char *bad : { "", "2023.02.29", "2024.13.01", "2024.01.32", "20240101", "2024.01.01') from dual--", "abc" })
        EXPECT_FALSE(checkDateText(QString::fromLatin1(bad))) << bad;
}

class RoutinesTest : public DbTest { };

TEST_F(RoutinesTest, SequencesAndShortCodesComeFromTheProcedures)
{
    // Two calls give different numbers. Cancelling b hands it back, so the next call issues b
    // again.
    const QString a = nextSequence(db(), QStringLiteral("JY_TEST_NO"));
    const QString b = nextSequence(db(), QStringLiteral("JY_TEST_NO"));
    EXPECT_NE(a, b);
    cancelSequence(db(), QStringLiteral("JY_TEST_NO"), b, QStringLiteral("1"));
    EXPECT_EQ(nextSequence(db(), QStringLiteral("JY_TEST_NO")), b); // the last number given back is issued again
    // The pinyin code holds one initial per character; the wubi code only has to be non-empty.
    const ShortCodes codes = pinyinWubi(QStringLiteral("血液"));
    EXPECT_EQ(codes.pinyin, QStringLiteral("XY"));
    EXPECT_FALSE(codes.wubi.isEmpty());
}

class ErrorReportTest : public DbTest { };

TEST_F(ErrorReportTest, EngineErrorsReduceToClearMessages)
{
    // The second insert repeats key 01 and must throw. Its report carries number 00001, a message
    // that starts with the duplicate text and names BBID00, the engine's own text as details, and
    // the caption passed in.
    db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', 'x')"));
    try {
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES ('01', 'y')"));
        FAIL() << "duplicate accepted";
    } catch (const DbError &e) {
        const ErrorReport r = reduceDbError(e, QStringLiteral("保存失败"));
        EXPECT_EQ(r.number, QStringLiteral("00001"));
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("数据重复"))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QStringLiteral("BBID00"))) << r.message.toStdString();
        EXPECT_EQ(r.details, e.engineText());
        EXPECT_EQ(r.caption, QStringLiteral("保存失败"));
    }
    try {
        // A NULL key reports 01400 and names BBID00, and with no caption given the default system
        // caption is used.
        db().exec(QStringLiteral("INSERT INTO BM_BBZD00 (BBID00, BBMC00) VALUES (NULL, 'y')"));
        FAIL() << "null key accepted";
    } catch (const DbError &e) {
        const ErrorReport r = reduceDbError(e);
        EXPECT_EQ(r.number, QStringLiteral("01400"));
        EXPECT_TRUE(r.message.contains(QStringLiteral("BBID00"))) << r.message.toStdString();
        EXPECT_EQ(r.caption, QStringLiteral("检验信息系统"));
    }
    // An application error's text is shown as it stands. From raw engine text, ORA-20000 keeps
    // only the text after its code on the first line, ORA-02292 keeps its number, and an advice
    // argument comes back unchanged as advice.
    const ErrorReport app = reduceDbError(DbError::application(QStringLiteral("该标本已审核，不能修改！")));
    EXPECT_EQ(app.message, QStringLiteral("该标本已审核，不能修改！"));
    EXPECT_EQ(reduceDbError(QStringLiteral("ORA-20000: 库存不足\nORA-06512: at line 5")).message, QStringLiteral("库存不足"));
    EXPECT_EQ(
        reduceDbError(QStringLiteral("ORA-02292: integrity constraint violated - child record found")).number, QStringLiteral("02292"));
    EXPECT_EQ(reduceDbError(QStringLiteral("something odd\nmore"), DbError::Kind::Other, {}, QStringLiteral("重试")).advice,
        QStringLiteral("重试"));
}

TEST_F(ErrorReportTest, SavedReportKeepsOneLineAndTheSession)
{
    Session s;
    s.staffId = 33;
    s.staffName = QStringLiteral("赵六");
    s.computerName = QStringLiteral("LAB-PC'1");
    // The saved message loses its line breaks: the two lines are joined and the trailing newline
    // is dropped, while quotes and statement text are stored as plain text. Each later report gets
    // a larger id, and the row records the session's staff, computer and system code J.
    const qint64 id1 = saveErrorReport(db(), s, QStringLiteral("第一行\r\n第二行'; DROP TABLE XT_ERROR0;--\n"));
    const qint64 id2 = saveErrorReport(db(), s, QStringLiteral("again"));
    EXPECT_GT(id2, id1);
    const auto r = db().firstRow(QStringLiteral("SELECT * FROM XT_ERROR0 WHERE E_ID00 = ?"), { id1 });
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text(QStringLiteral("E_MSG0")), QStringLiteral("第一行第二行'; DROP TABLE XT_ERROR0;--"));
    EXPECT_EQ(r->integer(QStringLiteral("E_YGBH")), 33);
    EXPECT_EQ(r->text(QStringLiteral("E_NAME")), QStringLiteral("赵六"));
    EXPECT_EQ(r->text(QStringLiteral("E_JSJ0")), QStringLiteral("LAB-PC'1"));
    EXPECT_EQ(r->text(QStringLiteral("E_XTDM")), QStringLiteral("J"));
}

} // namespace
