/*
 * Tests the demo loader: demo::seed fills a migrated database with the catalogue's laboratory and
 * users, demo::generate adds days of requests and results on top, and checkSchema judges what they
 * leave. Helpers count the rows of every table in schemaModel(), load a database with the clock
 * pinned, then migrate and seed it, and hash every column of the rows the generator writes.
 * DemoSeedTest cases start from an already seeded database, so a second seed there is refused;
 * DemoBareTest cases start from DbTest's plain one. The required order is pin the clock, migrate,
 * seed, then generate, and generate on an unseeded database throws.
 */
#include "DbTest.h"

#include "data/DemoData.h"
#include "data/Migrations.h"
#include "data/demo/DemoCatalog.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <sodium.h>

using namespace lis;
using lis::test::DbTest;
using lis::test::DemoDbTest;

namespace {

// Counts come back as text, so equal counts compare equal whichever engine produced them; the
// table name is pasted into the SQL, so only schema names are passed in.
QString count(Database &db, const QString &table)
{
    return db.scalarText(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
}

// A std::map keyed by table name, so EXPECT_EQ compares two engines table by table and prints both
// maps when they differ.
std::map<QString, QString> countsOfAllTables(Database &db)
{
    std::map<QString, QString> counts;
    for (const auto &t : schemaModel().tables)
        counts[t.name] = count(db, t.name);
    return counts;
}

// The clock is pinned first so the seed works from the same instant on every engine and every run;
// the demo password comes from the fixture's constant.
void loadDemo(Database &db, const QDateTime &now)
{
    db.pinServerNow(now);
    migrate(db);
    demo::seed(db, { QString::fromLatin1(DbTest::kDemoPassword) });
}

// Every column of the rows the road writer makes (the seed's hand-made patients and generated days),
// in key order, each value written in its column's kind so that both engines give the same text.
QString roadDigest(Database &db)
{
    // Tables listed with the ORDER BY key that makes their row order fixed; JY_JYJG00_TEMP is
    // ordered by two columns.
    const SchemaModel model = schemaModel();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const std::pair<const char *, const char *> tables[] = { { "BM_BRXXB0", "BRID00" }, { "SF_BRXXB0", "GHID00" },
        { "ZY_BRXXB0", "ZYID00" }, { "YJ_YW0000", "YJDJH0" }, { "JY_YW0000", "JYYWID" }, { "JY_JYJG00_TEMP", "JYYWID, BGXMID" },
        { "JY_JYJG00", "JGID00" } };
    for (const auto &[name, key] : tables) {
        // Dereferenced without a check, so every name listed above must exist in the schema model.
        const TableDef &table = *model.findTable(QString::fromLatin1(name));
        QStringList columns;
        for (const ColumnDef &c : table.columns)
            columns << c.name;
        // The table name on a line of its own separates tables in the hash, so rows cannot shift
        // from one table to the next unnoticed.
        hash.addData(QByteArray(name) + '\n');
        db.forEach(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(u','), table.name, QString::fromLatin1(key)), {},
            [&](const Row &r) {
                QString line;
                for (int i = 0; i < int(table.columns.size()); ++i) {
                    const QVariant v = r.value(i);
                    // NULL becomes \N, integers are written whole, Number and Real columns with 12
                    // significant digits, anything else as text; a row of NULL, 7 and 6.85 hashes
                    // as "\N\t7\t6.85\t" plus a newline.
                    if (v.isNull())
                        line += QStringLiteral("\\N");
                    else if (table.columns[size_t(i)].type == ColumnType::Integer)
                        line += QString::number(v.toLongLong());
                    else if (table.columns[size_t(i)].type == ColumnType::Number || table.columns[size_t(i)].type == ColumnType::Real)
                        line += QString::number(v.toDouble(), 'g', 12);
                    else
                        line += v.toString();
                    line += u'\t';
                }
                hash.addData(line.toUtf8() + '\n');
            });
    }
    // Hex of the SHA-256 result: 64 characters.
    return QString::fromLatin1(hash.result().toHex());
}

// Its database arrives seeded by DemoDbTest.
class DemoSeedTest : public DemoDbTest { };
// Its database is the plain DbTest one, with no demo rows.
class DemoBareTest : public DbTest { };

TEST_F(DemoSeedTest, SeedGivesTheSameRowCountsOnBothEngines)
{
    // Only the PostgreSQL run has both a PostgreSQL target and a local SQLite file at hand.
    if (test::testEngine() != Engine::PostgreSQL)
        GTEST_SKIP() << "compared from the PostgreSQL run, which has both engines at hand";
    // Both engines are loaded at the same pinned instant so any date-dependent rows match.
    const QDateTime now(QDate(2026, 3, 18), QTime(15, 30, 0));
    QTemporaryDir dir;
    // The SQLite file lives in a temporary directory removed when dir leaves scope.
    auto lite = Database::open(dir.filePath(QStringLiteral("demo.db")));
    loadDemo(*lite, now);
    test::EmptyDatabase pgTarget;
    auto pg = pgTarget.open();
    loadDemo(*pg, now);

    const auto liteCounts = countsOfAllTables(*lite);
    const auto pgCounts = countsOfAllTables(*pg);
    EXPECT_EQ(liteCounts, pgCounts);
    // And they are what the catalogue says, not merely equal.
    using namespace demo::catalog;
    // Each report item contributes one JY_XMCKZ0 row per reference it lists, so the expected count
    // is the sum over items.
    size_t references = 0;
    for (const auto &i : reportItems())
        references += i.references.size();
    EXPECT_EQ(pgCounts.at(QStringLiteral("BM_YGBM00")), QString::number(staff().size()));
    EXPECT_EQ(pgCounts.at(QStringLiteral("JY_BGXMZD")), QString::number(reportItems().size()));
    EXPECT_EQ(pgCounts.at(QStringLiteral("JY_XMCKZ0")), QString::number(references));
    EXPECT_EQ(pgCounts.at(QStringLiteral("XT_XTCS00")), QString::number(parameters().size()));
    EXPECT_EQ(pgCounts.at(QStringLiteral("BM_ZLZD00")), QString::number(treatmentItems().size()));
    // The seed must also leave rows in both result tables.
    EXPECT_NE(pgCounts.at(QStringLiteral("JY_JYJG00")), QStringLiteral("0"));
    EXPECT_NE(pgCounts.at(QStringLiteral("JY_JYJG00_TEMP")), QStringLiteral("0"));
    // Both loaded databases must pass the schema check, not just match each other.
    EXPECT_TRUE(checkSchema(*pg).healthy());
    EXPECT_TRUE(checkSchema(*lite).healthy());
}

TEST_F(DemoSeedTest, EachDemoUserCanLogInWithTheRightsOfTheirJob)
{
    // Each User gives the instruments on which the account must hold the edit and review rights,
    // one module it must hold, and whether it holds the reviewer module.
    struct User {
        const char *workNumber;
        QStringList instrumentsWithResultEdit; // JGCL/JGXG
        QStringList instrumentsWithReview; // JGCL/JGSH
        const char *module; // a module the user must hold
        bool reviewerModule; // Act_LIS_JYJGCLSHQX
    };
    // The five instrument codes; every user is checked on every one of them.
    const QStringList all
        = { QStringLiteral("BA"), QStringLiteral("LX"), QStringLiteral("SG"), QStringLiteral("UF"), QStringLiteral("XS") };
    const std::vector<User> users = {
        { "0001", all, all, "Act_LIS_ZDWH_YGQXWH", true },
        { "1001", { QStringLiteral("LX"), QStringLiteral("XS") }, {}, "Act_LIS_JYJG_JYJGCL", false },
        { "1002", all, all, "Act_LIS_JYJG_JYJGCL", true },
        { "2001", {}, {}, "Act_LIS_JYSQ_ZYbbCJ", false },
        { "3001", {}, {}, "Act_LIS_JYSQ_JYbbCJ", false },
    };
    // The department natures the subsystem admits; each login department's nature must be found in
    // this text.
    const QString natures = db().scalarText(QStringLiteral("SELECT BMXZ00 FROM XT_YYXT00 WHERE XTDM00 = 'J'"));
    // The subsystem's version string must match this value exactly.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT XTBB00 FROM XT_YYXT00 WHERE XTDM00 = 'J'")), QStringLiteral("05.00.120416.000"));
    for (const User &u : users) {
        SCOPED_TRACE(u.workNumber);
        const auto staff = db().firstRow(
            QStringLiteral("SELECT YGBH00, YHKL00, CZBZ00 FROM BM_YGBM00 WHERE UPPER(XKH000) = ?"), { QString::fromLatin1(u.workNumber) });
        ASSERT_TRUE(staff.has_value());
        const QString id = staff->text(QStringLiteral("YGBH00"));
        EXPECT_EQ(staff->text(QStringLiteral("CZBZ00")), QStringLiteral("1"));
        // The password is an Argon2id string that verifies, never the clear text.
        const QByteArray stored = staff->text(QStringLiteral("YHKL00")).toLatin1();
        // The stored password must be an Argon2id string and must not contain the clear text.
        EXPECT_TRUE(stored.startsWith("$argon2id$"));
        EXPECT_FALSE(stored.contains(DbTest::kDemoPassword));
        // sodium_init returns 0 or 1 on success and -1 on failure, so >= 0 means the library is
        // ready before verifying.
        ASSERT_GE(sodium_init(), 0);
        // crypto_pwhash_str_verify returns 0 only when the password matches, so the demo password
        // must verify and "wrong" must not.
        EXPECT_EQ(crypto_pwhash_str_verify(stored.constData(), DbTest::kDemoPassword, strlen(DbTest::kDemoPassword)), 0);
        EXPECT_NE(crypto_pwhash_str_verify(stored.constData(), "wrong", 5), 0);

        // The subsystem right of the login (a group of the user holds "J", or a module right).
        const QString rights = db().scalarText(QStringLiteral("SELECT COUNT(*) FROM (SELECT XTDM00 FROM XT_ZBQX00 WHERE XTDM00 = 'J' AND "
                                                              "ZBDM00 IN (SELECT ZBDM00 FROM VW_XT_YHZB00 WHERE YGBH00 = ?) "
                                                              "UNION SELECT XTDM00 FROM VW_XT_YHMKQX WHERE XTDM00 = 'J' AND YGBH00 = ?) x"),
            { id.toLongLong(), id.toLongLong() });
        // The union counts a group right and a module right for subsystem 'J'; either one is
        // enough, so only zero fails.
        EXPECT_NE(rights, QStringLiteral("0"));
        // At least one department to log in to, of a nature the subsystem admits, in the hospital.
        const auto departments
            = db().rows(QStringLiteral("SELECT a.BMBH00, a.BMXZ00, a.YYID00 FROM BM_BMBM00 a JOIN VW_XT_YHBMQX b ON a.BMBH00 = b.BMBH00 "
                                       "WHERE b.XTDM00 = 'J' AND b.YGBH00 = ? AND a.FLAG00 = '1' ORDER BY b.PLXH00, a.BH0000"),
                { id.toLongLong() });
        // ASSERT rather than EXPECT: with no department the checks below would pass vacuously.
        ASSERT_FALSE(departments.empty());
        for (const Row &d : departments) {
            EXPECT_TRUE(natures.contains(d.text(QStringLiteral("BMXZ00")))) << d.text(QStringLiteral("BMBH00")).toStdString();
            EXPECT_EQ(
                db().scalarText(QStringLiteral("SELECT COUNT(1) FROM XT_YYXX00 WHERE YYID00 = ?"), { d.text(QStringLiteral("YYID00")) }),
                QStringLiteral("1"));
        }
        // Function rights per instrument.
        for (const QString &inst : all) {
            // has(code) asks whether the user holds a JGCL right with that code on the current
            // instrument; any count other than "0" is true.
            const auto has = [&](const char *code) {
                return db().scalarText(
                           QStringLiteral(
                               "SELECT COUNT(*) FROM VW_JY_YGQXZD WHERE YGBH00 = ? AND YQDH00 = ? AND QXLX00 = 'JGCL' AND QXGNDH = ?"),
                           { id.toLongLong(), inst, QString::fromLatin1(code) })
                    != u"0";
            };
            // JGXG and XSYQ both follow the edit list and JGSH the review list, so user 1001 holds
            // edit and XSYQ on LX and XS only and review nowhere.
            EXPECT_EQ(has("JGXG"), u.instrumentsWithResultEdit.contains(inst)) << inst.toStdString();
            EXPECT_EQ(has("XSYQ"), u.instrumentsWithResultEdit.contains(inst)) << inst.toStdString();
            EXPECT_EQ(has("JGSH"), u.instrumentsWithReview.contains(inst)) << inst.toStdString();
        }
        // module(action) looks the module up by MKNBMC and asks whether the user holds it in
        // subsystem 'J'.
        const auto module = [&](const char *action) {
            return db().scalarText(QStringLiteral("SELECT COUNT(*) FROM VW_XT_YHMKQX a JOIN XT_XTMK00 b ON a.MKDM00 = b.MKDM00 "
                                                  "WHERE b.MKNBMC = ? AND a.XTDM00 = 'J' AND a.YGBH00 = ?"),
                       { QString::fromLatin1(action), id.toLongLong() })
                != u"0";
        };
        EXPECT_TRUE(module(u.module));
        // Only 0001 and 1002 hold the reviewer module.
        EXPECT_EQ(module("Act_LIS_JYJGCLSHQX"), u.reviewerModule);
    }
    // The administrator holds every right of the dictionary on every instrument ("$$" for the unbound ones).
    const qint64 granted
        = db().scalarText(
                  QStringLiteral("SELECT COUNT(*) FROM JY_YGQXZD g JOIN BM_YGBM00 s ON s.YGBH00 = g.YGBH00 WHERE s.XKH000 = '0001'"))
              .toLongLong();
    // Rights other than SFSH are granted once per instrument, SFSH ones once in all; with 10
    // rights, 2 of them SFSH, and 5 instruments the administrator would need 8 × 5 + 2 = 42 rows.
    const qint64 bound
        = db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_QXZD00 q, JY_JYYQZD i WHERE q.QXLX00 <> 'SFSH'")).toLongLong();
    const qint64 unbound = db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_QXZD00 WHERE QXLX00 = 'SFSH'")).toLongLong();
    EXPECT_EQ(granted, bound + unbound);
}

TEST_F(DemoSeedTest, RequestsStandInEveryStateOfTheRoadWithConsistentRows)
{
    // The distinct states must be exactly these seven, no more and no fewer.
    const auto states = db().rows(QStringLiteral("SELECT DISTINCT JGZT00 FROM JY_YW0000 ORDER BY JGZT00"));
    QStringList found;
    for (const Row &r : states)
        found << r.text(QStringLiteral("JGZT00"));
    EXPECT_EQ(found, (QStringList { "0", "1", "2", "3", "5", "6", "8" }));

    // Each query counts rows that break a rule, so "0" means the rule holds.
    const auto bad = [&](const char *sql) { return db().scalarText(QString::fromUtf8(sql)); };
    // Barcodes only from collection on, with the category prefix of the requested item.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 WHERE JGZT00 = '0' AND TXM000 IS NOT NULL"), QStringLiteral("0"));
    // Every request past state '0' has a barcode whose first two characters are a prefix
    // registered for its item in JY_TXMDY0.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 a WHERE JGZT00 <> '0' AND NOT EXISTS "
                  "(SELECT 1 FROM JY_TXMDY0 d WHERE d.ZLXMID = a.ZLXMID AND d.TXMQZ0 = SUBSTR(a.TXM000, 1, 2))"),
        QStringLiteral("0"));
    // Sample numbers: instrument code + four digits; results in the working table until review.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 WHERE JGZT00 IN ('5','6','8') AND (YBH000 IS NULL OR SUBSTR(YBH000, 1, 2) <> YQDH00 OR "
                  "LENGTH(YBH000) <> 6)"),
        QStringLiteral("0"));
    // Requests in states '0' to '3' have no sample number yet.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 WHERE JGZT00 IN ('0','1','2','3') AND YBH000 IS NOT NULL"), QStringLiteral("0"));
    // Rows in the working result table belong only to requests in state '5'.
    EXPECT_EQ(
        bad("SELECT COUNT(*) FROM JY_JYJG00_TEMP t JOIN JY_YW0000 a ON a.JYYWID = t.JYYWID WHERE a.JGZT00 <> '5'"), QStringLiteral("0"));
    // Final results belong only to requests in states '6' and '8'.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_JYJG00 t JOIN JY_YW0000 a ON a.JYYWID = t.JYYWID WHERE a.JGZT00 NOT IN ('6','8')"),
        QStringLiteral("0"));
    // The converse: every request in state '6' or '8' has at least one final result.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 a WHERE a.JGZT00 IN ('6','8') AND NOT EXISTS (SELECT 1 FROM JY_JYJG00 t WHERE t.JYYWID = "
                  "a.JYYWID)"),
        QStringLiteral("0"));
    // Time order along the road.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 WHERE BBCYRQ || BBCYSJ < SQRQ00 || SQSJ00 OR BBSDRQ || BBSDSJ < BBCYRQ || BBCYSJ "
                  "OR PYRQ00 || PYSJ00 < BBSDRQ || BBSDSJ OR CBGRQ0 || CBGSJ0 < PYRQ00 || PYSJ00"),
        QStringLiteral("0"));
    // Every state '3' request has both THYY00 and BBSDRQ filled.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_YW0000 WHERE JGZT00 = '3' AND (THYY00 IS NULL OR BBSDRQ IS NULL)"), QStringLiteral("0"));
    // Reference columns filled; one critical potassium waits for review; most results are normal.
    EXPECT_EQ(
        bad("SELECT COUNT(*) FROM JY_JYJG00_TEMP t JOIN JY_BGXMZD b ON b.BGXMID = t.BGXMID WHERE b.JGLX00 = 'N' AND t.CKFW00 IS NULL"),
        QStringLiteral("0"));
    // Exactly one working result is flagged critical, and its value, flag and limit read as given.
    EXPECT_EQ(bad("SELECT JYJG00 || '|' || JGZCBZ || '|' || JJZSX0 FROM JY_JYJG00_TEMP WHERE SFCJJZ = 'Y'"), QStringLiteral("6.85|↑|6.2"));
    // Abnormal final results must exist but stay under 35% of all final results.
    const double abnormal = bad("SELECT COUNT(*) FROM JY_JYJG00 WHERE JGZCBZ IN ('↑','↓')").toDouble();
    const double total = bad("SELECT COUNT(*) FROM JY_JYJG00").toDouble();
    EXPECT_GT(abnormal, 0);
    EXPECT_LT(abnormal / total, 0.35);
    // Haemoglobin ranges follow the patient's sex for adults and the age band for children.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_JYJG00 t JOIN VW_JY_YW0000 a ON a.JYYWID = t.JYYWID WHERE t.BGXMID = 1013 "
                  "AND a.NLDW00 = '0' AND a.NL0000 >= 18 "
                  "AND NOT ((a.XB0000 = 'M' AND t.CKFW00 = '130-175') OR (a.XB0000 = 'F' AND t.CKFW00 = '115-150'))"),
        QStringLiteral("0"));
    // Rows with NLDW00 other than '0' or NL0000 below 13 must carry neither of the two adult
    // haemoglobin ranges.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM JY_JYJG00 t JOIN VW_JY_YW0000 a ON a.JYYWID = t.JYYWID WHERE t.BGXMID = 1013 "
                  "AND (a.NLDW00 <> '0' OR a.NL0000 < 13) AND t.CKFW00 IN ('130-175', '115-150')"),
        QStringLiteral("0"));
    // Dictionary names carry their short codes.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT PYSM00 FROM BM_ZLZD00 WHERE ZLXMJC = ?"), { QStringLiteral("血常规") }),
        QStringLiteral("XCG"));
    // At least one active entry must exist among these three dictionary codes.
    EXPECT_EQ(bad("SELECT COUNT(*) FROM XT_ZD0000 WHERE ZDBM00 IN ('BBTHYY','BBZT00','CXYY00') AND YXBZ00 = '1'") == u"0", false);
}

TEST_F(DemoSeedTest, ASecondSeedIsRefusedAndChangesNothing)
{
    // Counts of every table, taken before the refused seed, to compare with after it.
    const auto before = countsOfAllTables(db());
    try {
        demo::seed(db(), { QStringLiteral("other") });
        FAIL() << "a second seed was accepted";
    } catch (const DbError &e) {
        // The refusal must say why in its message, not merely throw.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("already loaded"))) << e.what();
    }
    // Unchanged counts everywhere and depth 0 show the refused seed wrote nothing and left no
    // transaction open.
    EXPECT_EQ(countsOfAllTables(db()), before);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(DemoBareTest, SeedWithoutPasswordIsRefused)
{
    // An empty password is refused before anything is written, so the staff table stays empty.
    EXPECT_THROW(demo::seed(db(), { QString() }), DbError);
    EXPECT_EQ(count(db(), QStringLiteral("BM_YGBM00")), QStringLiteral("0"));
    // Throws on the bare database because the demo hospital the seed writes is absent.
    EXPECT_THROW(demo::generate(db(), {}), DbError); // generate needs the demo hospital
}

TEST_F(DemoSeedTest, GenerateAddsDaysOfWorkAndKeepsSequencesHealthy)
{
    const auto requestsBefore = count(db(), QStringLiteral("JY_YW0000")).toLongLong();
    const auto resultsBefore
        = count(db(), QStringLiteral("JY_JYJG00")).toLongLong() + count(db(), QStringLiteral("JY_JYJG00_TEMP")).toLongLong();
    const auto patientsBefore = count(db(), QStringLiteral("BM_BRXXB0")).toLongLong();
    // Every generated request gets a JYYWID above this, which separates generated rows from seeded
    // ones.
    const auto lastSeeded = db().scalar(QStringLiteral("SELECT MAX(JYYWID) FROM JY_YW0000")).toLongLong();
    const QString today = db().serverDate();
    // Yesterday is derived from the server date, so it follows the fixture's clock.
    const QString yesterday = QDate::fromString(today, QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd"));

    int reports = 0;
    Progress progress;
    // The callback only counts calls; two days give two calls.
    progress.report = [&](const QString &, qint64, qint64) { ++reports; };
    demo::GenerateOptions options;
    options.days = 2;
    options.requestsPerDay = 60;
    const demo::GenerateResult r = demo::generate(db(), options, progress);

    EXPECT_EQ(reports, 2);
    // 2 × 60 × 0.7 × 0.95 − 1 = 78.8, so at least 79 requests are needed.
    EXPECT_GE(r.requests, 2 * 60 * 0.7 * 0.95 - 1);
    EXPECT_EQ(count(db(), QStringLiteral("JY_YW0000")).toLongLong() - requestsBefore, r.requests);
    // Measured against the JY_YW0000 count taken before, so the two tables must have held equal
    // counts before generating.
    EXPECT_EQ(count(db(), QStringLiteral("YJ_YW0000")).toLongLong() - requestsBefore, r.requests);
    EXPECT_EQ(
        count(db(), QStringLiteral("JY_JYJG00")).toLongLong() + count(db(), QStringLiteral("JY_JYJG00_TEMP")).toLongLong() - resultsBefore,
        r.results);
    EXPECT_EQ(count(db(), QStringLiteral("BM_BRXXB0")).toLongLong() - patientsBefore, r.patients);
    // On average more than three results per request.
    EXPECT_GT(r.results, r.requests * 3);

    // The older day is finished work (reviewed, printed or returned); today's requests stand along the road.
    EXPECT_EQ(
        db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE SQRQ00 = ? AND JGZT00 NOT IN ('3','6','8') AND JYYWID > ?"),
            { yesterday, lastSeeded }),
        QStringLiteral("0"));
    // Yesterday must hold generated requests, so the check above is not passing on an empty day.
    EXPECT_NE(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM JY_YW0000 WHERE SQRQ00 = ? AND JYYWID > ?"), { yesterday, lastSeeded }),
        QStringLiteral("0"));
    // No sample number is given twice on one day for different tubes.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM (SELECT PYRQ00, YBH000 FROM JY_YW0000 WHERE YBH000 IS NOT NULL "
                                             "GROUP BY PYRQ00, YBH000 HAVING COUNT(DISTINCT TXM000) > 1) x")),
        QStringLiteral("0"));
    // A barcode never belongs to two patients.
    EXPECT_EQ(db().scalarText(QStringLiteral("SELECT COUNT(*) FROM (SELECT TXM000 FROM JY_YW0000 WHERE TXM000 IS NOT NULL "
                                             "GROUP BY TXM000 HAVING COUNT(DISTINCT BRID00) > 1) x")),
        QStringLiteral("0"));

    // On failure the number of problems and the first one are printed.
    const CheckReport report = checkSchema(db());
    EXPECT_TRUE(report.healthy()) << report.problems.size()
                                  << (report.problems.empty() ? std::string() : report.problems.front().toStdString());
    // New ids continue after the generated ones.
    const qint64 next = db().nextval(QStringLiteral("SEQ_JY_YW0000_LSID00"));
    EXPECT_GT(next, db().scalar(QStringLiteral("SELECT MAX(JYYWID) FROM JY_YW0000")).toLongLong());
}

TEST_F(DemoSeedTest, GenerateIsDeterministicAndCancellable)
{
    const QDateTime now(QDate(2026, 3, 18), QTime(15, 30, 0));
    // The fingerprint joins request count, summed name lengths, largest barcode and sample number,
    // then result count and largest result value.
    auto fingerprint = [](Database &db) {
        return db.scalarText(QStringLiteral(
                   "SELECT COUNT(*) || '/' || COALESCE(SUM(LENGTH(BRXM00)), 0) || '/' || MAX(TXM000) || '/' || MAX(YBH000) FROM JY_YW0000"))
            + u'/' + db.scalarText(QStringLiteral("SELECT COUNT(*) || '/' || MAX(JYJG00) FROM JY_JYJG00"));
    };
    demo::GenerateOptions options;
    options.days = 1;
    options.requestsPerDay = 40;
    // A fixed end date makes both runs cover the same day whatever the clock says.
    options.endDate = QStringLiteral("20260317");

    // Two separate empty databases, each loaded and generated the same way, must give identical
    // fingerprints.
    test::EmptyDatabase a, b;
    auto first = a.open();
    auto second = b.open();
    loadDemo(*first, now);
    loadDemo(*second, now);
    demo::generate(*first, options);
    demo::generate(*second, options);
    EXPECT_EQ(fingerprint(*first), fingerprint(*second));

    // A cancelled run stops between days and leaves the database consistent.
    const QString before = count(db(), QStringLiteral("JY_YW0000"));
    // Returns true at the first check, so generation stops before writing a single day.
    Progress cancelAtOnce;
    cancelAtOnce.cancelled = [] { return true; };
    options.days = 3;
    // Runs on the fixture's database, not the two above; zero requests and an unchanged count show
    // nothing was kept.
    const demo::GenerateResult r = demo::generate(db(), options, cancelAtOnce);
    EXPECT_EQ(r.requests, 0);
    EXPECT_EQ(count(db(), QStringLiteral("JY_YW0000")), before);
    EXPECT_TRUE(checkSchema(db()).healthy());
}

// The generator's rows are fixed by its seed: a change that makes it faster must not change one value.
// The digest was taken from the generator as it stood before its rows were built faster, and both
// engines must give it (a deliberate change of the demo laboratory's content changes it too).
TEST_F(DemoBareTest, GeneratedRowsStayTheSameForTheSameSeedOnBothEngines)
{
    // Loaded at the same instant as the other generating tests, so the days covered are fixed.
    loadDemo(db(), QDateTime(QDate(2026, 3, 18), QTime(15, 30, 0)));
    demo::GenerateOptions options;
    options.days = 4; // Sunday to the pinned Wednesday: a weekend day, whole days and a day still under way
    options.requestsPerDay = 120;
    // A fixed random seed makes every generated value reproducible.
    options.randomSeed = 4711;
    demo::generate(db(), options);
    // Any change in a value, the row order, the formatting in roadDigest or the tables it reads
    // changes this digest.
    EXPECT_EQ(roadDigest(db()).toStdString(), "64bbcdf44b8aae78abbc1e709ba2f67d8c55fdd4be35da2a6ab98a0ab38c0a1c");
}

} // namespace
