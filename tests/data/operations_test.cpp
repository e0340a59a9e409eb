/*
 * Exercises failures around the database layer and the admin tool. An interrupted demo load must
 * keep completed days and leave sequences ahead of stored ids. A damaged SQLite file and an
 * invalid PostgreSQL index must each fail the integrity check. The admin tool, run as a child
 * process through runAdmin, must refuse bad options before creating a file. PostgreSQL URL query
 * values must not spill into other connection settings, and no message may reveal the password.
 * Tests that apply to one engine only skip themselves on the other.
 */
#include "DbTest.h"

#include "data/DemoData.h"
#include "data/Migrations.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

using namespace lis;
using lis::test::DbTest;
using lis::test::DemoDbTest;

namespace {

// Returns the scalar as text, so counts are compared with strings such as "0" rather than numbers.
QString count(Database &db, const QString &sql, const Params &params = {})
{
    return db.scalarText(sql, params);
}

struct AdminRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the binary at LIS_ADMIN_PATH and waits up to 120 seconds. An abnormal end reports exit code
// -1, so it never equals an expected code.
AdminRun runAdmin(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral(LIS_ADMIN_PATH), arguments);
    p.waitForFinished(120000);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
        QString::fromLocal8Bit(p.readAllStandardError()) };
}

// ---------------------------------------------------------------- interrupted loads

class InterruptedLoadTest : public DemoDbTest { };

// A load that fails inside a day (here a trigger refusing a result row of the second day, as a
// constraint, a killed process or a lost server would) leaves the whole first day, nothing of the
// second, and every sequence ahead of the ids stored under it.
TEST_F(InterruptedLoadTest, AFailedDayLeavesNothingAndSequencesStayAheadOfTheIds)
{
    // The seeded request count is kept so the test can later show the first day added rows.
    const QString seededRequests = count(db(), QStringLiteral("SELECT COUNT(*) FROM JY_YW0000"));
    if (db().isPostgres()) {
        // The trigger is written once per engine; both versions abort any result insert with
        // PYRQ00 20260309, the second generated day.
        db().exec(QStringLiteral("CREATE FUNCTION test_refuse_second_day() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                 "IF NEW.PYRQ00 = '20260309' THEN RAISE EXCEPTION 'refused by the test'; END IF; RETURN NEW; END $$"));
        db().exec(QStringLiteral(
            "CREATE TRIGGER tr_test_refuse BEFORE INSERT ON JY_JYJG00 FOR EACH ROW EXECUTE FUNCTION test_refuse_second_day()"));
    } else {
        db().exec(QStringLiteral("CREATE TRIGGER TR_TEST_REFUSE BEFORE INSERT ON JY_JYJG00 WHEN NEW.PYRQ00 = '20260309' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    }
    demo::GenerateOptions options;
    // Three days ending 20260310 cover 20260308 to 20260310; the first must be kept whole, and
    // nothing of the refused second day or the third may appear.
    options.days = 3;
    options.requestsPerDay = 80;
    options.endDate = QStringLiteral("20260310");
    EXPECT_THROW(demo::generate(db(), options), DbError);
    // Depth 0 shows the failed day's transaction was closed rather than left open.
    EXPECT_EQ(db().transactionDepth(), 0);

    EXPECT_NE(count(db(), QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE SQRQ00 = '20260308'")), QStringLiteral("0"));
    EXPECT_NE(count(db(), QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00 WHERE PYRQ00 = '20260308'")), QStringLiteral("0"));
    // JY_YW0000 is counted by SQRQ00 and YJ_YW0000 by KDRQ00, chosen by the table name's first
    // letter.
    for (const char *table : { "JY_YW0000", "YJ_YW0000" })
        EXPECT_EQ(count(db(),
                      QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 BETWEEN '20260309' AND '20260310'")
                          .arg(QLatin1String(table), QLatin1String(table[0] == 'J' ? "SQRQ00" : "KDRQ00"))),
            QStringLiteral("0"))
            << table;
    EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00_TEMP WHERE PYRQ00 BETWEEN '20260309' AND '20260310'")),
        QStringLiteral("0"));
    EXPECT_NE(count(db(), QStringLiteral("SELECT COUNT(*) FROM JY_YW0000")), seededRequests);

    const CheckReport report = checkSchema(db());
    EXPECT_TRUE(report.healthy()) << (report.problems.empty() ? std::string() : report.problems.front().toStdString());
    // The next request id lies above every stored one, on both engines.
    EXPECT_GT(db().nextval(QStringLiteral("SEQ_JY_YW0000_LSID00")),
        db().scalar(QStringLiteral("SELECT MAX(JYYWID) FROM JY_YW0000")).toLongLong());
}

// ---------------------------------------------------------------- integrity

class IntegrityTest : public DbTest { };

TEST_F(IntegrityTest, ADamagedFileFailsTheCheckAndIsRefusedByGenerate)
{
    if (db().isPostgres())
        GTEST_SKIP() << "a file with overwritten pages is SQLite's case; PostgreSQL's is the invalid index below";
    ASSERT_TRUE(checkIntegrity(db()).healthy());
    QTemporaryDir dir;
    const QString damaged = dir.filePath(QStringLiteral("damaged.db"));
    auto source = Database::open(target());
    // VACUUM INTO copies the test database to a separate file, so the damage never reaches
    // target(); the source is closed before the copy is touched.
    source->exec(QStringLiteral("VACUUM INTO ?"), { damaged });
    source.reset();
    {
        // The copy is seeded in its own scope, so its connection is closed before the raw writes
        // below.
        auto fresh = Database::open(damaged);
        demo::seed(*fresh, { QString::fromLatin1(kDemoPassword) });
    }
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // With 4096-byte pages, pages 20 to 24 cover bytes 81920 to 102399, inside a file required to
    // exceed 163840 bytes.
    const qint64 pageSize = 4096;
    ASSERT_GT(file.size(), 40 * pageSize);
    // Five pages in the middle of the file, as a bad disk block or a stray write leaves them.
    for (int page = 20; page < 25; ++page) {
        file.seek(page * pageSize);
        file.write(QByteArray(pageSize, char(0x5A)));
    }
    file.close();

    auto db = Database::open(damaged, { false, {} });
    EXPECT_FALSE(checkIntegrity(*db).healthy());
    EXPECT_FALSE(checkSchema(*db).healthy());
    demo::GenerateOptions options;
    options.days = 1;
    options.requestsPerDay = 10;
    // generate must refuse the damaged file with a DbError mentioning damaged or malformed;
    // returning normally counts as a failure.
    try {
        demo::generate(*db, options);
        ADD_FAILURE() << "generate wrote into a damaged file";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.engineText().contains(QStringLiteral("damaged")) || e.engineText().contains(QStringLiteral("malformed")))
            << e.engineText().toStdString();
    }
    db.reset();

    // The admin tool's check must reach the same verdict in a separate process, exiting with 1.
    const AdminRun check = runAdmin({ QStringLiteral("check"), damaged });
    EXPECT_EQ(check.exitCode, 1) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("integrity_check"))) << check.out.toStdString();
    EXPECT_TRUE(check.out.contains(QStringLiteral("NOT healthy"))) << check.out.toStdString();
}

TEST_F(IntegrityTest, AnInvalidIndexFailsTheCheck)
{
    if (!db().isPostgres())
        GTEST_SKIP() << "SQLite has no index left invalid by an interrupted build";
    const IntegrityReport clean = checkIntegrity(db());
    EXPECT_TRUE(clean.healthy());
    // Even a valid database yields notes, so the report carries output when healthy.
    EXPECT_FALSE(clean.notes.empty());
    // A unique index built concurrently over duplicates is left behind invalid.
    db().exec(QStringLiteral("CREATE TABLE T_TEST_DUP (X INTEGER)"));
    db().exec(QStringLiteral("INSERT INTO T_TEST_DUP VALUES (1), (1)"));
    // The concurrent unique build fails on the two rows of 1 but leaves IX_T_TEST_DUP behind as
    // invalid, and that index must be the single problem reported.
    EXPECT_THROW(db().exec(QStringLiteral("CREATE UNIQUE INDEX CONCURRENTLY IX_T_TEST_DUP ON T_TEST_DUP (X)")), DbError);
    const IntegrityReport report = checkIntegrity(db());
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_TRUE(report.problems.front().contains(QStringLiteral("IX_T_TEST_DUP"))) << report.problems.front().toStdString();
    EXPECT_FALSE(checkSchema(db()).healthy());
}

// ---------------------------------------------------------------- command line

class AdminOptionsTest : public DbTest { };

TEST_F(AdminOptionsTest, UnknownOrUnreasonableOptionsAreRefusedBeforeTouchingTheDatabase)
{
    if (db().isPostgres())
        GTEST_SKIP() << "the options are read before any database is opened";
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("x.db"));
    struct Case {
        QStringList args;
        const char *says;
    };
    // Each case pairs arguments with a text stderr must contain: a misspelled option, an unknown
    // one, --password on init, a very large per-day count, a repeated option, and blank or empty
    // passwords.
    const std::vector<Case> cases = {
        { { QStringLiteral("generate"), file, QStringLiteral("--days"), QStringLiteral("1"), QStringLiteral("--perday"),
              QStringLiteral("5") },
            "--perday" },
        { { QStringLiteral("check"), file, QStringLiteral("--bogus"), QStringLiteral("x") }, "--bogus" },
        { { QStringLiteral("init"), file, QStringLiteral("--password"), QStringLiteral("x") }, "--password" },
        { { QStringLiteral("generate"), file, QStringLiteral("--days"), QStringLiteral("1"), QStringLiteral("--per-day"),
              QStringLiteral("10000000") },
            "--per-day" },
        { { QStringLiteral("generate"), file, QStringLiteral("--days"), QStringLiteral("1"), QStringLiteral("--days"),
              QStringLiteral("2") },
            "twice" },
        { { QStringLiteral("seed-demo"), file, QStringLiteral("--password"), QStringLiteral(" ") }, "--password" },
        { { QStringLiteral("seed-demo"), file, QStringLiteral("--password="), QStringLiteral("") }, "--password" },
    };
    // Each refusal must exit 2 and leave x.db uncreated, showing the options are read before any
    // database is opened.
    for (const Case &c : cases) {
        const AdminRun r = runAdmin(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.says))) << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(file)) << c.args.join(u' ').toStdString();
    }
    // The options that exist still work.
    EXPECT_EQ(runAdmin({ QStringLiteral("init"), file }).exitCode, 0);
    EXPECT_EQ(runAdmin({ QStringLiteral("check"), file }).exitCode, 0);
}

// ---------------------------------------------------------------- PostgreSQL URLs

class UrlTest : public DbTest {
protected:
    QUrl url() const { return QUrl(target()); }
    // Replaces the target URL's query in strict mode and returns it fully encoded, keeping user,
    // host and path.
    QString withQuery(const QString &query) const
    {
        QUrl u = url();
        u.setQuery(query, QUrl::StrictMode);
        return u.toString(QUrl::FullyEncoded);
    }
};

TEST_F(UrlTest, AValueCannotSmuggleOtherConnectionSettings)
{
    if (!db().isPostgres())
        GTEST_SKIP() << "connection settings are PostgreSQL's";
    // A space in a value would start another keyword in libpq's connection string: here a port
    // where nothing listens and an SSL mode this server cannot give. Quoted, they stay text.
    const QStringList smuggled = { QStringLiteral("application_name=a%20port%3D1"),
        QStringLiteral("application_name=a%20sslmode%3Drequire"), QStringLiteral("application_name=it%27s%20host%3D192.0.2.1"),
        QStringLiteral("application_name=back%5C%20slash%20dbname%3Dpostgres") };
    // Each value must arrive whole; for example application_name=a%20port%3D1 becomes the single
    // text "a port=1", not a second port setting.
    const QStringList names = { QStringLiteral("a port=1"), QStringLiteral("a sslmode=require"), QStringLiteral("it's host=192.0.2.1"),
        QStringLiteral("back\\ slash dbname=postgres") };
    for (int i = 0; i < smuggled.size(); ++i) {
        std::unique_ptr<Database> db;
        // A setting that slipped through would point at a port where nothing listens or demand
        // SSL, so opening would fail and ASSERT stops the test.
        ASSERT_NO_THROW(db = Database::open(withQuery(smuggled.at(i)))) << smuggled.at(i).toStdString();
        EXPECT_EQ(db->scalarText(QStringLiteral("SHOW application_name")), names.at(i));
        // The database must stay the one in the URL path without its leading slash, and the
        // connection must not use SSL.
        EXPECT_EQ(db->scalarText(QStringLiteral("SELECT current_database()")), url().path().mid(1));
        EXPECT_EQ(
            db->scalarText(QStringLiteral("SELECT COALESCE(CAST(ssl AS TEXT), 'false') FROM pg_stat_ssl WHERE pid = pg_backend_pid()"), {},
                QStringLiteral("false")),
            QStringLiteral("false"));
    }
    // Server options still reach the server.
    auto db = Database::open(withQuery(QStringLiteral("options=-c%20search_path%3Dpublic,pg_catalog%20-c%20work_mem%3D8MB")));
    EXPECT_EQ(db->scalarText(QStringLiteral("SHOW search_path")).remove(u' '), QStringLiteral("public,pg_catalog"));
    EXPECT_EQ(db->scalarText(QStringLiteral("SHOW work_mem")), QStringLiteral("8MB"));
}

TEST_F(UrlTest, APasswordNeverAppearsInAMessage)
{
    const QString secret = QStringLiteral("S3cretPw");
    // The targets fail at different stages: URL parsing, host parsing, connecting, and option
    // checking.
    const QStringList targets = {
        QStringLiteral("postgresql://lis:%1@127.0.0.1:99999999/lis").arg(secret), // port out of range: QUrl refuses it
        QStringLiteral("postgresql://lis:%1@[::1/lis").arg(secret), // malformed host
        QStringLiteral("postgresql://lis:%1@127.0.0.1:1/lis?connect_timeout=2").arg(secret), // nothing listens
        QStringLiteral("postgresql://lis:%1@127.0.0.1:1/lis?password=x").arg(secret), // refused option
    };
    for (const QString &t : targets) {
        try {
            // Database::open must throw; the error text, the redacted target and both admin
            // outputs are then checked for the password text.
            Database::open(t);
            ADD_FAILURE() << "opened " << Database::redactedTarget(t).toStdString();
        } catch (const DbError &e) {
            EXPECT_FALSE(e.engineText().contains(secret)) << e.engineText().toStdString();
        }
        EXPECT_FALSE(Database::redactedTarget(t).contains(secret)) << Database::redactedTarget(t).toStdString();
        const AdminRun r = runAdmin({ QStringLiteral("check"), t });
        // Any nonzero exit is accepted, since each target fails at a different stage.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_FALSE(r.err.contains(secret) || r.out.contains(secret)) << r.err.toStdString();
    }
}

} // namespace
