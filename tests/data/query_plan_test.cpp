#include "DbTest.h"

#include "data/DemoData.h"
#include "data/Migrations.h"

#include <QRegularExpression>

using namespace lis;
using lis::test::DemoDbTest;

namespace {

// The query paths the windows run interactively, with values of the generated laboratory. None
// may read a whole request or result table: they must stay instant on a year of data.
struct QueryPath {
    const char *name;
    const char *sql;
    Params params;
};

// The big tables no interactive path may scan from end to end.
const QStringList kBigTables = { QStringLiteral("JY_YW0000"), QStringLiteral("JY_JYJG00"), QStringLiteral("JY_JYJG00_TEMP") };

class QueryPlanTest : public DemoDbTest {
protected:
    void SetUp() override
    {
        DemoDbTest::SetUp();
        // Enough rows that the statistics describe a working laboratory, not a demo of twenty requests.
        demo::GenerateOptions options;
        options.days = 3;
        options.requestsPerDay = 250;
        options.endDate = QStringLiteral("20260310");
        demo::generate(db(), options);
    }

    std::vector<QueryPath> paths()
    {
        const Row sample = *db().firstRow(QStringLiteral(
            "SELECT y.PYRQ00, y.YBH000, y.YQDH00, y.TXM000, y.BRID00, y.ZYHGHH, y.JYYWID, y.ZYGHID, r.BGXMID FROM JY_YW0000 y "
            "JOIN JY_JYJG00 r ON r.JYYWID = y.JYYWID WHERE y.PYRQ00 = '20260310' ORDER BY y.JYYWID LIMIT 1"));
        const QVariant date = sample.value(QStringLiteral("PYRQ00")), number = sample.value(QStringLiteral("YBH000"));
        return {
            { "sample list of an instrument and day",
                "SELECT JYYWID, YBH000, BRXM00, JGZT00, JGZTMC FROM VW_JY_YW0000 WHERE YQDH00 = ? AND PYRQ00 = ? ORDER BY YBH000",
                { sample.value(QStringLiteral("YQDH00")), date } },
            { "sample header", "SELECT * FROM VW_JY_YW0000 WHERE PYRQ00 = ? AND YBH000 = ?", { date, number } },
            { "results of a sample", "SELECT * FROM VW_JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY COALESCE(DYSX00, 999999), BGXMID",
                { date, number } },
            { "results of a sample before review",
                "SELECT * FROM VW_JY_JYJG00_TEMP WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY COALESCE(DYSX00, 999999), BGXMID",
                { date, number } },
            { "results of a request", "SELECT * FROM JY_JYJG00_TEMP WHERE JYYWID = ?", { sample.value(QStringLiteral("JYYWID")) } },
            { "previous results of a patient's item",
                "SELECT r.PYRQ00, r.YBH000, r.JYJG00, r.JGZCBZ FROM JY_YW0000 y JOIN JY_JYJG00 r ON r.JYYWID = y.JYYWID "
                "WHERE y.BRID00 = ? AND r.BGXMID = ? AND r.PYRQ00 < ? ORDER BY r.PYRQ00 DESC LIMIT 5",
                { sample.value(QStringLiteral("BRID00")), sample.value(QStringLiteral("BGXMID")), date } },
            { "the previous result of an item for the patient (result grid, 对比值)",
                "SELECT JYJG00, PYRQ00, JGZCBZ FROM VW_JY_COMPAREVALUE WHERE BRID00 = ? AND BGXMID = ? AND NOT (PYRQ00 = ? AND YBH000 = ?) "
                "AND (BGRQ00 < ? OR (BGRQ00 = ? AND COALESCE(BGSJ00, '') < ?)) ORDER BY BGRQ00 DESC, BGSJ00 DESC LIMIT 1",
                { sample.value(QStringLiteral("BRID00")), sample.value(QStringLiteral("BGXMID")), date, number, date, date,
                    QStringLiteral("12:00:00") } },
            { "the previous result of a standard item on compared instruments",
                "SELECT JYJG00, PYRQ00, JGZCBZ FROM VW_JY_COMPAREVALUE WHERE BRID00 = ? AND BZBM00 = ? AND YQDH00 IN (?, ?) "
                "AND NOT (PYRQ00 = ? AND YBH000 = ?) AND (BGRQ00 < ? OR (BGRQ00 = ? AND COALESCE(BGSJ00, '') < ?)) "
                "ORDER BY BGRQ00 DESC, BGSJ00 DESC LIMIT 1",
                { sample.value(QStringLiteral("BRID00")), QStringLiteral("WBC"), sample.value(QStringLiteral("YQDH00")),
                    QStringLiteral("XE"), date, number, date, date, QStringLiteral("12:00:00") } },
            { "tube by barcode", "SELECT * FROM VW_JY_YW0000 WHERE TXM000 = ?", { sample.value(QStringLiteral("TXM000")) } },
            { "requests of a patient", "SELECT * FROM VW_JY_YW0000 WHERE BRID00 = ? ORDER BY SQRQ00 DESC",
                { sample.value(QStringLiteral("BRID00")) } },
            { "requests of an admission or registration", "SELECT * FROM VW_JY_YW0000 WHERE ZYHGHH = ? AND MZZYBZ = ?",
                { sample.value(QStringLiteral("ZYHGHH")), QStringLiteral("1") } },
            { "requests in a state", "SELECT JYYWID, TXM000 FROM JY_YW0000 WHERE JGZT00 = ? AND SQRQ00 BETWEEN ? AND ?",
                { QStringLiteral("2"), QStringLiteral("20260309"), QStringLiteral("20260310") } },
            { "reports of a period by test date",
                "SELECT * FROM VW_JY_YW0000 WHERE JGZT00 IN ('6', '8') AND YBH000 IS NOT NULL AND PYRQ00 BETWEEN ? AND ? "
                "ORDER BY PYRQ00 DESC, YBH000, JYYWID",
                { QStringLiteral("20260309"), QStringLiteral("20260310") } },
            { "reports of a period by report date", "SELECT * FROM VW_JY_YW0000 WHERE CBGRQ0 BETWEEN ? AND ? AND JGZT00 IN ('6', '8')",
                { QStringLiteral("20260309"), QStringLiteral("20260310") } },
            { "results by report date", "SELECT * FROM VW_JY_JYJG00 WHERE BGRQ00 BETWEEN ? AND ? ORDER BY BGRQ00",
                { QStringLiteral("20260310"), QStringLiteral("20260310") } },
            { "workload by item and month",
                "SELECT BGXMID, SUBSTR(BGRQ00, 1, 6) AS YF0000, COUNT(*) AS SL0000 FROM JY_JYJG00 WHERE BGRQ00 BETWEEN ? AND ? "
                "GROUP BY BGXMID, SUBSTR(BGRQ00, 1, 6)",
                { QStringLiteral("20260301"), QStringLiteral("20260331") } },
            { "collection: outpatients with requests of a day",
                "SELECT JY_YW0000.ZYGHID, MAX(c.GHH000), SUM(CASE WHEN JY_YW0000.JGZT00 = '0' THEN 1 ELSE 0 END) FROM JY_YW0000 "
                "JOIN SF_BRXXB0 c ON c.GHID00 = JY_YW0000.ZYGHID WHERE JY_YW0000.MZZYBZ = '0' AND JY_YW0000.SQRQ00 BETWEEN ? AND ? "
                "GROUP BY JY_YW0000.ZYGHID, JY_YW0000.MZZYBZ",
                { QStringLiteral("20260310"), QStringLiteral("20260310") } },
            { "collection: inpatients of a ward with requests of a day",
                "SELECT JY_YW0000.ZYGHID, MAX(c.ZYH000) FROM JY_YW0000 JOIN ZY_BRXXB0 c ON c.ZYID00 = JY_YW0000.ZYGHID "
                "WHERE JY_YW0000.MZZYBZ = '1' AND JY_YW0000.SQBQ00 = ? AND JY_YW0000.SQRQ00 BETWEEN ? AND ? "
                "GROUP BY JY_YW0000.ZYGHID, JY_YW0000.MZZYBZ",
                { 201, QStringLiteral("20260310"), QStringLiteral("20260310") } },
            { "collection: the request rows of a registration",
                "SELECT * FROM VW_JY_BBCJXX WHERE ZYHGHH <> '0' AND ZLXMID NOT IN (?) AND JGZT00 = '0' AND MZZYBZ = '0' AND ZYGHID = ? "
                "ORDER BY SQRQ00 DESC, JYYWID",
                { 0, sample.value(QStringLiteral("ZYGHID")) } },
            { "outpatient labels: the waiting and printed requests of a patient",
                "SELECT * FROM VW_JY_BBCJXX WHERE BRID00 = ? AND MZZYBZ = '0' AND SQRQ00 BETWEEN ? AND ? AND JGZT00 IN ('0', '1') "
                "AND ZLXMID NOT IN (?) ORDER BY SQRQ00 DESC, COALESCE(TXM000, ''), JYYWID",
                { sample.value(QStringLiteral("BRID00")), QStringLiteral("20260301"), QStringLiteral("20260331"), 0 } },
            { "critical values of a period",
                "SELECT r.*, y.BRXM00, y.SQKS00 FROM JY_JYJG00 r JOIN JY_YW0000 y ON y.JYYWID = r.JYYWID "
                "WHERE r.SFCJJZ = 'Y' AND r.BGRQ00 BETWEEN ? AND ? ORDER BY r.BGRQ00, r.BGSJ00",
                { QStringLiteral("20260309"), QStringLiteral("20260310") } },
        };
    }

    // The plan as the engine's text, one line per step.
    QStringList plan(const QueryPath &path)
    {
        QStringList lines;
        const QString sql = QString::fromUtf8(path.sql);
        if (db().isPostgres()) {
            // The server cannot prepare an EXPLAIN: the values go in as literals quoted by the
            // server itself (they are this test's own values, read from the database above).
            QString text;
            int next = 0;
            for (const QChar c : sql) {
                if (c == u'?')
                    text += db().scalarText(QStringLiteral("SELECT quote_literal(CAST(? AS TEXT))"), { path.params.at(next++) });
                else
                    text += c;
            }
            db().forEach(QStringLiteral("EXPLAIN ") + text, {}, [&](const Row &r) { lines << r.value(0).toString(); });
        } else {
            db().forEach(
                QStringLiteral("EXPLAIN QUERY PLAN ") + sql, path.params, [&](const Row &r) { lines << r.text(QStringLiteral("detail")); });
        }
        return lines;
    }

    // Steps that read a big table whole: SQLite's "SCAN t" (with or without an index: a full index
    // walk is a full read as well); PostgreSQL's sequential scan.
    static QStringList fullScans(const QStringList &plan, bool postgres)
    {
        QStringList found;
        for (const QString &line : plan) {
            for (const QString &table : kBigTables) {
                const QRegularExpression re = postgres
                    ? QRegularExpression(QStringLiteral("Seq Scan on %1( |$)").arg(table.toLower()))
                    : QRegularExpression(QStringLiteral("^SCAN %1( |$)").arg(table), QRegularExpression::CaseInsensitiveOption);
                if (re.match(line.trimmed()).hasMatch())
                    found << line.trimmed();
            }
        }
        return found;
    }
};

TEST_F(QueryPlanTest, NoInteractivePathReadsAWholeRequestOrResultTable)
{
    if (db().isPostgres()) {
        // With sequential scans priced out, one remains only where no index can serve the path;
        // on the small tables of a test the planner would otherwise rightly prefer reading them whole.
        db().exec(QStringLiteral("SET enable_seqscan = off"));
    }
    for (const QueryPath &path : paths()) {
        const QStringList steps = plan(path);
        ASSERT_FALSE(steps.isEmpty()) << path.name;
        EXPECT_TRUE(fullScans(steps, db().isPostgres()).isEmpty()) << path.name << ":\n" << steps.join(u'\n').toStdString();
    }
    if (db().isPostgres())
        db().exec(QStringLiteral("RESET enable_seqscan"));
}

TEST_F(QueryPlanTest, TheCheckRecognisesAFullScan)
{
    // The same check on a path that has no index must find the scan, or the test above proves nothing.
    if (db().isPostgres())
        db().exec(QStringLiteral("SET enable_seqscan = off"));
    const QueryPath unindexed { "results by text", "SELECT * FROM JY_JYJG00 WHERE JYJG00 = ?", { QStringLiteral("6.85") } };
    EXPECT_FALSE(fullScans(plan(unindexed), db().isPostgres()).isEmpty()) << plan(unindexed).join(u'\n').toStdString();
    if (db().isPostgres())
        db().exec(QStringLiteral("RESET enable_seqscan"));
}

TEST_F(QueryPlanTest, LoadsLeaveStatisticsForThePlanner)
{
    // generate gathers statistics after its load: the planner knows the tables' sizes.
    if (db().isPostgres()) {
        const qint64 estimated
            = db().scalar(QStringLiteral("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE relname = 'jy_jyjg00'")).toLongLong();
        const qint64 actual = db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00")).toLongLong();
        EXPECT_EQ(estimated, actual);
    } else {
        const QString stat = db().scalarText(
            QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = 'JY_JYJG00' AND idx = 'IX_JY_JYJG00_BGRQ'"), {}, QString());
        const qint64 actual = db().scalar(QStringLiteral("SELECT COUNT(*) FROM JY_JYJG00")).toLongLong();
        // ANALYZE samples the larger indexes (analysis_limit): the count is an estimate, but one of
        // the table's size, not the empty or stale figure of a database never analysed.
        ASSERT_GT(actual, 1000);
        EXPECT_NEAR(double(stat.section(u' ', 0, 0).toLongLong()), double(actual), actual * 0.25) << stat.toStdString();
    }
}

} // namespace
