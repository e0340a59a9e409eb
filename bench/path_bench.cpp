// Each benchmarked path of the data layer beside the bare SQL of the same rows, run in the same
// process on the same database, and the ratio of the two.
//
// The query paths run on a generated year (a database built once and kept in the cache folder, so
// later runs start at once): the same seed and pinned dates on both engines, so both hold the same
// rows whatever the hour of the run. Generation itself is measured on a copy of the seeded demo.
// The result workbench's paths are in result_paths.cpp.
//
//   ./path_bench                                   SQLite only
//   LIS_BENCH_PG_URL=postgresql://lis@127.0.0.1:54329/lis_test ./path_bench
//   LIS_BENCH_DAYS (365), LIS_BENCH_REQUESTS (2000 a day), LIS_BENCH_GENERATE_DAYS (10),
//   LIS_BENCH_GENERATE_TURNS (3: generation and its bare copy each run so often, the fastest counts),
//   LIS_BENCH_CACHE (the build folder's bench-cache), LIS_BENCH_ONLY=results (the workbench's paths only),
//   LIS_BENCH_ONLY=generate (generation only: no year is built or read).
//
// "bare" is the engine's own client library (sqlite3, libpq) running the SQL text with its values
// bound, no Qt and no data layer in between.

#include "BenchCommon.h"
#include "ResultPaths.h"

#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"
#include "data/schema/SchemaSteps.h"
#include "results/SampleList.h"
#include "results/Workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <sodium.h>

using namespace lis;
using namespace lis::bench;

namespace {

// ---------------------------------------------------------------- the paths

// Generation: the program's generate of a few days beside the bare copy of exactly the rows it
// wrote (INSERT ... SELECT into empty tables with the same indexes, one transaction). The machine is
// shared: the two sides take turns on a fresh copy of the seeded demo each time, and the faster run
// of each side counts.
struct GenerateTurn {
    double ms = 0, bareMs = 0;
    qint64 rows = 0;
};

GenerateTurn generateTurn(const BenchEngine &e, int days, int perDay)
{
    const QString key = QStringLiteral("gen_") + versionKey();
    e.create(key, seededKey());
    GenerateTurn turn;
    QStringList tables = { QStringLiteral("BM_BRXXB0"), QStringLiteral("SF_BRXXB0"), QStringLiteral("ZY_BRXXB0"),
        QStringLiteral("YJ_YW0000"), QStringLiteral("JY_YW0000"), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("JY_JYJG00") };
    std::map<QString, qint64> before;
    {
        auto db = Database::open(e.target(key));
        for (const auto &t : tables)
            before[t] = db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong();
        db->pinServerNow(kPinnedNow);
        QElapsedTimer t;
        t.start();
        demo::generate(*db, generateOptions(days, perDay));
        turn.ms = t.nsecsElapsed() / 1e6;
        for (const auto &t2 : tables)
            turn.rows += db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t2)).toLongLong() - before[t2];

        // The bare copy: empty twins of the tables with the same indexes, filled from the new rows.
        const SchemaModel model = schemaModel();
        for (const auto &t2 : tables) {
            db->exec(QStringLiteral("DROP TABLE IF EXISTS B_%1").arg(t2));
            TableDef def = *model.findTable(t2);
            def.name = QStringLiteral("B_") + t2;
            db->exec(createTableSql(db->dialect(), def));
            for (IndexDef i : model.indexes)
                if (i.table == t2) {
                    i.name = QStringLiteral("B_") + i.name;
                    i.table = def.name;
                    db->exec(createIndexSql(i));
                }
        }
        db.reset();
        auto bare = e.bare(key);
        // The new rows are those past the seeded ones, in insertion order.
        const QString rowOrder = e.postgres ? QStringLiteral("ctid") : QStringLiteral("rowid");
        QElapsedTimer b;
        b.start();
        bare->exec(e.postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        for (const auto &t2 : tables)
            bare->exec(QStringLiteral("INSERT INTO B_%1 SELECT * FROM %1 ORDER BY %2 OFFSET %3")
                           .arg(t2, rowOrder)
                           .arg(before[t2])
                           .replace(QStringLiteral("OFFSET"), e.postgres ? QStringLiteral("OFFSET") : QStringLiteral("LIMIT -1 OFFSET")));
        bare->exec(QStringLiteral("COMMIT"));
        turn.bareMs = b.nsecsElapsed() / 1e6;
    }
    e.drop(key);
    return turn;
}

void benchGenerate(const BenchEngine &e, int days, int perDay, int turns)
{
    GenerateTurn best;
    for (int i = 0; i < turns; ++i) {
        const GenerateTurn turn = generateTurn(e, days, perDay);
        best.ms = i == 0 ? turn.ms : std::min(best.ms, turn.ms);
        best.bareMs = i == 0 ? turn.bareMs : std::min(best.bareMs, turn.bareMs);
        best.rows = turn.rows;
    }
    printRow(e.name, QStringLiteral("generate --days %1 (%2 rows)").arg(days).arg(best.rows), best.ms, best.bareMs,
        QStringLiteral("%1 rows/s").arg(qint64(best.rows / (best.ms / 1000.0))));
}

struct Keys {
    QString patient, item, date, instrument, sample, from, to;
};

void benchQueries(const BenchEngine &e, int days, int perDay)
{
    const QString key = yearKey(days, perDay);
    auto db = Database::open(e.target(key));
    auto bare = e.bareBeside(key, *db);

    // A spread of real keys from the last month: every call of a path looks up another one.
    std::vector<Keys> keys;
    db->forEach(
        QStringLiteral("SELECT y.BRID00, r.BGXMID, y.PYRQ00, y.YQDH00, y.YBH000 FROM JY_YW0000 y JOIN JY_JYJG00 r ON r.JYYWID = y.JYYWID "
                       "WHERE y.PYRQ00 BETWEEN '20251201' AND '20251231' AND r.JGID00 % 97 = 0 "
                       // a patient with an earlier result of the item, so the previous results are there to read
                       "AND EXISTS (SELECT 1 FROM JY_YW0000 p JOIN JY_JYJG00 q ON q.JYYWID = p.JYYWID "
                       "WHERE p.BRID00 = y.BRID00 AND q.BGXMID = r.BGXMID AND q.PYRQ00 < r.PYRQ00) "
                       "ORDER BY r.JGID00 LIMIT 64"),
        {}, [&](const Row &r) {
            keys.push_back({ r.text(QStringLiteral("BRID00")), r.text(QStringLiteral("BGXMID")), r.text(QStringLiteral("PYRQ00")),
                r.text(QStringLiteral("YQDH00")), r.text(QStringLiteral("YBH000")), {}, {} });
        });
    if (keys.empty()) {
        std::fprintf(stderr, "%s: no generated rows in December\n", e.name.toUtf8().constData());
        return;
    }
    const auto k = [&](int i) -> const Keys & { return keys[size_t(i) % keys.size()]; };

    struct Path {
        QString name;
        QString sql; // through the data layer
        QString bareSql; // the same rows, bare
        std::function<QStringList(const Keys &)> values;
        std::function<qint64(const Keys &)> program = {}; // the program's own call, when it does more than read the rows
    };
    const QString previous
        = QStringLiteral("SELECT r.PYRQ00, r.YBH000, r.JYJG00, r.JGZCBZ FROM JY_YW0000 y JOIN JY_JYJG00 r ON r.JYYWID = y.JYYWID "
                         "WHERE y.BRID00 = ? AND r.BGXMID = ? AND r.PYRQ00 < ? ORDER BY r.PYRQ00 DESC LIMIT 5");
    const QString workload = QStringLiteral("SELECT BGXMID, SUBSTR(BGRQ00, 1, 6) AS YF0000, COUNT(*) AS SL0000 FROM JY_JYJG00 "
                                            "WHERE BGRQ00 BETWEEN ? AND ? GROUP BY BGXMID, SUBSTR(BGRQ00, 1, 6)");
    // Every sample of the instrument's day that has been numbered, as the list under 全部 shows it.
    const auto listOf = [](const Keys &k) {
        results::SampleListQuery q;
        q.instrument = k.instrument;
        q.date = k.date;
        q.state = results::ListState::All;
        return q;
    };
    const results::SampleListStatement sampleList = results::sampleListStatement(listOf(k(0)));
    const std::vector<Path> paths = {
        { QStringLiteral("previous results of a patient's item"), previous, previous,
            [](const Keys &k) {
                return QStringList { k.patient, k.item, k.date };
            } },
        { QStringLiteral("previous result of an item (result grid, view)"),
            QStringLiteral("SELECT JYJG00, PYRQ00, JGZCBZ FROM VW_JY_COMPAREVALUE WHERE BRID00 = ? AND BGXMID = ? "
                           "AND NOT (PYRQ00 = ? AND YBH000 = ?) AND (BGRQ00 < ? OR (BGRQ00 = ? AND COALESCE(BGSJ00, '') < ?)) "
                           "ORDER BY BGRQ00 DESC, BGSJ00 DESC LIMIT 1"),
            QStringLiteral("SELECT r.JYJG00, r.PYRQ00, r.JGZCBZ FROM JY_YW0000 y JOIN JY_JYJG00 r ON r.JYYWID = y.JYYWID "
                           "WHERE y.BRID00 = ? AND r.BGXMID = ? AND NOT (r.PYRQ00 = ? AND r.YBH000 = ?) "
                           "AND (r.BGRQ00 < ? OR (r.BGRQ00 = ? AND COALESCE(r.BGSJ00, '') < ?)) "
                           "ORDER BY r.BGRQ00 DESC, r.BGSJ00 DESC LIMIT 1"),
            [](const Keys &k) {
                return QStringList { k.patient, k.item, k.date, k.sample, k.date, k.date, QStringLiteral("23:59:59") };
            } },
        // The workbench's own statements, run bare with the same text and values.
        { QStringLiteral("sample list (instrument, day)"), sampleList.sql, sampleList.sql,
            [listOf](const Keys &k) {
                const auto st = results::sampleListStatement(listOf(k));
                QStringList v;
                for (const auto &p : st.params)
                    v << p.toString();
                return v;
            },
            [&](const Keys &k) { return qint64(results::loadSampleList(*db, listOf(k)).size()); } },
        { QStringLiteral("sample header"), results::sampleHeaderSql(), results::sampleHeaderSql(),
            [](const Keys &k) {
                return QStringList { k.date, k.sample };
            },
            [&](const Keys &k) { return qint64(results::loadHeader(*db, k.date, k.sample).found ? 1 : 0); } },
        { QStringLiteral("results of a sample"),
            QStringLiteral("SELECT * FROM VW_JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID"),
            QStringLiteral("SELECT * FROM VW_JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY BGXMID"),
            [](const Keys &k) {
                return QStringList { k.date, k.sample };
            } },
        { QStringLiteral("workload by item and month (year)"), workload, workload,
            [](const Keys &) {
                return QStringList { QStringLiteral("20250101"), QStringLiteral("20251231") };
            } },
    };
    for (const Path &p : paths) {
        const auto viaProgram = [&](const Keys &key) {
            if (p.program)
                return p.program(key);
            Params params;
            for (const auto &s : p.values(key))
                params << s;
            return qint64(db->rows(p.sql, params).size());
        };
        // Both sides read the same rows: counted once on the same key before the timing.
        const qint64 rows = viaProgram(k(0));
        const qint64 bareRows = bare->run(p.bareSql, p.values(k(0)));
        const TurnTimes t = medianMsInTurns([&](int i) { viaProgram(k(i)); }, [&](int i) { bare->run(p.bareSql, p.values(k(i))); });
        printRow(e.name, p.name, t.ms, t.bareMs, QStringLiteral("%1/%2 rows").arg(rows).arg(bareRows));
    }

    // check: the program's whole check beside the same integrity check and catalogue reads, bare
    // (the texts the check runs, and the largest id under every sequence with its position).
    QStringList links;
    for (const SequenceOwner &o : sequenceOwners())
        if (db->tableExists(o.table))
            links << (e.postgres
                    ? QStringLiteral("SELECT (SELECT COALESCE(MAX(%1), 0) FROM %2), (SELECT last_value FROM %3)")
                          .arg(o.column, o.table, o.sequence)
                    : QStringLiteral("SELECT (SELECT COALESCE(MAX(%1), 0) FROM %2), (SELECT VALUE0 FROM XT_SEQUENCE WHERE NAME00 = '%3')")
                          .arg(o.column, o.table, o.sequence.toUpper()));
    const QString own = QStringLiteral("FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace ") + kPostgresOwnRelations;
    const QStringList catalogue = e.postgres
        ? QStringList {
              QStringLiteral("SELECT 'I', c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE n.nspname = current_schema() AND NOT (i.indisvalid AND i.indisready AND i.indislive) "
                             "UNION ALL SELECT 'A', extname FROM pg_extension WHERE extname = 'amcheck' "
                             "UNION ALL SELECT 'C', current_setting('data_checksums') ORDER BY 1, 2"),
              QStringLiteral("SELECT c.relname ") + own + QStringLiteral(" ORDER BY c.relname"),
              QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                             "WHERE c.relkind = 'S' AND n.nspname = current_schema() ORDER BY c.relname"),
              QStringLiteral("SELECT c.relname, a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                             "JOIN pg_namespace n ON n.oid = c.relnamespace ")
                  + kPostgresOwnRelations + QStringLiteral(" AND a.attnum > 0 AND NOT a.attisdropped"),
          }
        : QStringList {
              QStringLiteral("PRAGMA integrity_check(20)"),
              QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                             "ORDER BY name"),
              QStringLiteral("SELECT NAME00 FROM XT_SEQUENCE ORDER BY NAME00"),
              QStringLiteral("SELECT m.name, p.name FROM sqlite_master m JOIN pragma_table_info(m.name) p WHERE m.type = 'table'"),
          };
    QStringList functions;
    for (const auto &f : schemaModel().functions)
        functions << f.name.toLower();
    const QString version = QStringLiteral("SELECT DBBB00 FROM XT_DBMS00 WHERE SYZT00 = '1' ORDER BY DBBB00 DESC LIMIT 1");
    const auto bareCheck = [&] {
        for (const QString &sql : catalogue)
            bare->run(sql, {});
        if (e.postgres)
            bare->run(QStringLiteral("SELECT DISTINCT proname FROM pg_proc WHERE proname = ANY (string_to_array(?, ',')) "
                                     "AND pg_function_is_visible(oid)"),
                { functions.join(u',') });
        bare->run(version, {});
        bare->run(links.join(QStringLiteral(" UNION ALL ")), {});
    };
    // A year's integrity check takes most of a minute on SQLite: the two sides take turns, twice,
    // so neither gains from the pages the other brought into the cache, and the faster run of each
    // counts (the machine is shared). PostgreSQL's is quick: the median of many.
    double ms = 0, bareMs = 0;
    if (e.postgres) {
        const TurnTimes t = medianMsInTurns([&](int) { checkSchema(*db); }, [&](int) { bareCheck(); });
        ms = t.ms;
        bareMs = t.bareMs;
    } else {
        ms = bareMs = std::numeric_limits<double>::max();
        for (int turn = 0; turn < 2; ++turn) {
            ms = std::min(ms, medianMs([&](int) { checkSchema(*db); }, 1, 1));
            bareMs = std::min(bareMs, medianMs([&](int) { bareCheck(); }, 1, 1));
        }
    }
    printRow(e.name, QStringLiteral("check"), ms, bareMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    const int days = envInt("LIS_BENCH_DAYS", 365);
    const int perDay = envInt("LIS_BENCH_REQUESTS", 2000);
    const int generateDays = envInt("LIS_BENCH_GENERATE_DAYS", 10);
    const int generateTurns = std::max(1, envInt("LIS_BENCH_GENERATE_TURNS", 3));
    const bool resultsOnly = qEnvironmentVariable("LIS_BENCH_ONLY") == u"results";
    const bool generateOnly = qEnvironmentVariable("LIS_BENCH_ONLY") == u"generate";
    QString cache = qEnvironmentVariable("LIS_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QStringLiteral(LIS_BENCH_CACHE);
    QDir().mkpath(cache);

    std::vector<BenchEngine> engines = { { QStringLiteral("sqlite"), {}, cache, false } };
    const QString pg = qEnvironmentVariable("LIS_BENCH_PG_URL");
    if (!pg.isEmpty())
        engines.push_back({ QStringLiteral("postgres"), pg, cache, true });

    printHeader();
    try {
        for (const BenchEngine &e : engines) {
            ensureSeeded(e);
            if (resultsOnly) {
                ensureYear(e, days, perDay);
                benchResultPaths(e, days, perDay);
                continue;
            }
            benchGenerate(e, generateDays, perDay, generateTurns);
            if (generateOnly)
                continue;
            ensureYear(e, days, perDay);
            benchQueries(e, days, perDay);
            benchResultPaths(e, days, perDay);
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "path_bench: %s\n", e.engineText().toUtf8().constData());
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "path_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
