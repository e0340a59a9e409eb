// Each benchmarked path of the data layer beside the bare SQL of the same rows, run in the same
// process on the same database, and the ratio of the two.
//
// The query paths run on a generated year (a database built once and kept in the cache folder, so
// later runs start at once): the same seed and pinned dates on both engines, so both hold the same
// rows whatever the hour of the run. Generation itself is measured on a copy of the seeded demo.
//
//   ./path_bench                                   SQLite only
//   LIS_BENCH_PG_URL=postgresql://lis@127.0.0.1:54329/lis_test ./path_bench
//   LIS_BENCH_DAYS (365), LIS_BENCH_REQUESTS (2000 a day), LIS_BENCH_GENERATE_DAYS (10),
//   LIS_BENCH_CACHE (the build folder's bench-cache).
//
// "bare" is the engine's own client library (sqlite3, libpq) running the SQL text with its values
// bound, no Qt and no data layer in between.

#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"
#include "data/SqlFunctions.h"
#include "results/SampleList.h"
#include "results/Workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sodium.h>
#include <sqlite3.h>

using namespace lis;

namespace {

const QDateTime kPinnedNow(QDate(2025, 12, 31), QTime(18, 0, 0));
const QString kEndDate = QStringLiteral("20251231");
constexpr quint32 kSeed = 20251231;

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

QString throwAwayPassword()
{
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

QString withDatabase(const QString &url, const QString &name)
{
    QUrl u(url);
    u.setPath(u'/' + name);
    return u.toString();
}

// ---------------------------------------------------------------- the bare clients

// Runs SQL with positional text values ('?' marks) through the engine's own library and returns
// the number of rows read (every column of every row is fetched as text).
class Bare {
public:
    virtual ~Bare() = default;
    virtual qint64 run(const QString &sql, const QStringList &values) = 0;
    virtual void exec(const QString &sql) = 0;
};

class BareSqlite : public Bare {
public:
    explicit BareSqlite(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("bare sqlite: cannot open");
        sqlite3_busy_timeout(m_db, 10000);
        installSqliteViewFunctions(m_db);
    }
    ~BareSqlite() override
    {
        for (auto &[sql, stmt] : m_cache)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    qint64 run(const QString &sql, const QStringList &values) override
    {
        sqlite3_stmt *&stmt = m_cache[sql];
        if (!stmt && sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values.at(i).toUtf8();
            sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        qint64 rows = 0;
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            ++rows;
        }
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return rows;
    }
    void exec(const QString &sql) override
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string text = error ? error : "error";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }

private:
    sqlite3 *m_db = nullptr;
    std::map<QString, sqlite3_stmt *> m_cache;
};

class BarePostgres : public Bare {
public:
    explicit BarePostgres(const QString &url)
    {
        m_conn = PQconnectdb(url.toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    ~BarePostgres() override { PQfinish(m_conn); }
    qint64 run(const QString &sql, const QStringList &values) override
    {
        // '?' to $n; the bench's SQL holds no '?' inside literals.
        QString text;
        int n = 0;
        for (const QChar c : sql)
            text += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
        std::vector<QByteArray> bytes;
        std::vector<const char *> params;
        for (const QString &v : values)
            bytes.push_back(v.toUtf8());
        for (const auto &b : bytes)
            params.push_back(b.constData());
        PGresult *r = PQexecParams(m_conn, text.toUtf8().constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            const std::string e = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(e);
        }
        const qint64 rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                PQgetvalue(r, i, c);
        PQclear(r);
        return rows;
    }
    void exec(const QString &sql) override { run(sql, {}); }

private:
    PGconn *m_conn = nullptr;
};

// ---------------------------------------------------------------- timing

// Median wall time of one call, in milliseconds, over enough calls to fill about half a second.
double medianMs(const std::function<void(int)> &call, int minRuns = 5, int maxRuns = 200)
{
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < maxRuns && (i < minRuns || total.elapsed() < 500); ++i) {
        QElapsedTimer t;
        t.start();
        call(i);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printRow(const QString &engine, const QString &path, double ms, double bareMs, const QString &extra = {})
{
    std::printf("%-10s %-44s %11.3f ms %11.3f ms %7.2fx  %s\n", engine.toUtf8().constData(), path.toUtf8().constData(), ms, bareMs,
        bareMs > 0 ? ms / bareMs : 0.0, extra.toUtf8().constData());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the databases

struct BenchEngine {
    QString name;
    QString adminUrl; // PostgreSQL: where databases are created
    QString cacheDir;
    bool postgres = false;

    QString target(const QString &key) const
    {
        return postgres ? withDatabase(adminUrl, QStringLiteral("lis_bench_") + key) : QDir(cacheDir).filePath(key + QStringLiteral(".db"));
    }
    bool exists(const QString &key) const
    {
        if (!postgres)
            return QFile::exists(target(key));
        auto admin = Database::open(adminUrl);
        return admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), { QStringLiteral("lis_bench_") + key })
            .isValid();
    }
    void drop(const QString &key) const
    {
        if (!postgres) {
            QFile::remove(target(key));
            return;
        }
        auto admin = Database::open(adminUrl);
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS lis_bench_%1 WITH (FORCE)").arg(key));
    }
    void create(const QString &key, const QString &templateKey = {}) const
    {
        drop(key);
        if (!postgres) {
            if (!templateKey.isEmpty())
                QFile::copy(target(templateKey), target(key));
            return;
        }
        auto admin = Database::open(adminUrl);
        admin->exec(QStringLiteral("CREATE DATABASE lis_bench_%1 TEMPLATE %2 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                        .arg(key, templateKey.isEmpty() ? QStringLiteral("template0") : QStringLiteral("lis_bench_") + templateKey));
    }
    // Built under a temporary name and renamed when complete, so an interrupted build is not cached.
    void publish(const QString &building, const QString &key) const
    {
        if (!postgres) {
            QFile::rename(target(building), target(key));
            return;
        }
        auto admin = Database::open(adminUrl);
        admin->exec(QStringLiteral("ALTER DATABASE lis_bench_%1 RENAME TO lis_bench_%2").arg(building, key));
    }
    std::unique_ptr<Bare> bare(const QString &key) const
    {
        if (postgres)
            return std::make_unique<BarePostgres>(target(key));
        return std::make_unique<BareSqlite>(target(key));
    }
};

// The cached databases are named by the code that made their rows (a digest of the demo and
// generator sources, taken when the build is configured) and by the schema version they carry.
QString dataKey()
{
    return QStringLiteral("g") + QStringLiteral(LIS_BENCH_DATA_KEY);
}

QString versionKey(int version = latestSchemaVersion())
{
    return dataKey() + QStringLiteral("_v%1").arg(version);
}

QString seededKey()
{
    return QStringLiteral("seeded_") + versionKey();
}

void ensureSeeded(const BenchEngine &e)
{
    if (e.exists(seededKey()))
        return;
    const QString building = seededKey() + QStringLiteral("_tmp");
    e.create(building);
    {
        auto db = Database::open(e.target(building));
        db->pinServerNow(kPinnedNow);
        migrate(*db);
        demo::seed(*db, { throwAwayPassword() });
    }
    e.publish(building, seededKey());
}

QString yearKey(int days, int perDay)
{
    return QStringLiteral("year_%1_%2_%3").arg(days).arg(perDay).arg(versionKey());
}

void ensureYear(const BenchEngine &e, int days, int perDay)
{
    const QString key = yearKey(days, perDay);
    if (e.exists(key))
        return;
    const QString building = key + QStringLiteral("_tmp");
    // A year generated under an earlier schema is migrated rather than generated again: the rows
    // are the same, and migrating is what an installed laboratory does.
    for (int version = latestSchemaVersion() - 1; version >= 1; --version) {
        const QString older = QStringLiteral("year_%1_%2_%3").arg(days).arg(perDay).arg(versionKey(version));
        if (!e.exists(older))
            continue;
        std::fprintf(stderr, "%s: migrating the cached %d-day database of schema %d...\n", e.name.toUtf8().constData(), days, version);
        e.create(building, older);
        {
            auto db = Database::open(e.target(building));
            db->pinServerNow(kPinnedNow);
            migrate(*db);
        }
        e.publish(building, key);
        return;
    }
    std::fprintf(stderr, "%s: building the cached %d-day database (once)...\n", e.name.toUtf8().constData(), days);
    e.create(building, seededKey());
    {
        auto db = Database::open(e.target(building));
        db->pinServerNow(kPinnedNow);
        demo::GenerateOptions o;
        o.days = days;
        o.requestsPerDay = perDay;
        o.endDate = kEndDate;
        o.randomSeed = kSeed;
        const auto r = demo::generate(*db, o);
        std::fprintf(stderr, "%s: %lld requests, %lld results in %.1f s\n", e.name.toUtf8().constData(), (long long)r.requests,
            (long long)r.results, r.seconds);
    }
    e.publish(building, key);
}

// ---------------------------------------------------------------- the paths

// Generation: the program's generate of a few days beside the bare copy of exactly the rows it
// wrote (INSERT ... SELECT into empty tables with the same indexes, one transaction).
void benchGenerate(const BenchEngine &e, int days, int perDay)
{
    const QString key = QStringLiteral("gen_") + versionKey();
    e.create(key, seededKey());
    demo::GenerateResult r;
    qint64 rows = 0;
    QStringList tables = { QStringLiteral("BM_BRXXB0"), QStringLiteral("SF_BRXXB0"), QStringLiteral("ZY_BRXXB0"),
        QStringLiteral("YJ_YW0000"), QStringLiteral("JY_YW0000"), QStringLiteral("JY_JYJG00_TEMP"), QStringLiteral("JY_JYJG00") };
    std::map<QString, qint64> before;
    {
        auto db = Database::open(e.target(key));
        for (const auto &t : tables)
            before[t] = db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toLongLong();
        db->pinServerNow(kPinnedNow);
        demo::GenerateOptions o;
        o.days = days;
        o.requestsPerDay = perDay;
        o.endDate = kEndDate;
        o.randomSeed = kSeed;
        QElapsedTimer t;
        t.start();
        r = demo::generate(*db, o);
        const double ms = t.nsecsElapsed() / 1e6;
        for (const auto &t2 : tables)
            rows += db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t2)).toLongLong() - before[t2];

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
        const double bareMs = b.nsecsElapsed() / 1e6;
        printRow(e.name, QStringLiteral("generate --days %1 (%2 rows)").arg(days).arg(rows), ms, bareMs,
            QStringLiteral("%1 rows/s").arg(qint64(rows / (ms / 1000.0))));
    }
    e.drop(key);
}

struct Keys {
    QString patient, item, date, instrument, sample, from, to;
};

void benchQueries(const BenchEngine &e, int days, int perDay)
{
    const QString key = yearKey(days, perDay);
    auto db = Database::open(e.target(key));
    auto bare = e.bare(key);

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
        qint64 rows = 0, bareRows = 0;
        const double ms = medianMs([&](int i) {
            if (p.program) {
                rows = p.program(k(i));
                return;
            }
            const QStringList v = p.values(k(i));
            Params params;
            for (const auto &s : v)
                params << s;
            rows = qint64(db->rows(p.sql, params).size());
        });
        const double bareMs = medianMs([&](int i) { bareRows = bare->run(p.bareSql, p.values(k(i))); });
        printRow(e.name, p.name, ms, bareMs, QStringLiteral("%1/%2 rows").arg(rows).arg(bareRows));
    }

    // check: the program's whole check beside the same integrity check and catalogue reads, bare.
    // A year's integrity check takes minutes on SQLite: once is enough there.
    const double ms = medianMs([&](int) { checkSchema(*db); }, 1, 10);
    const double bareMs = medianMs(
        [&](int) {
            if (e.postgres) {
                bare->run(QStringLiteral("SELECT c.relname FROM pg_index i JOIN pg_class c ON c.oid = i.indexrelid JOIN pg_namespace n ON "
                                         "n.oid = c.relnamespace WHERE n.nspname = current_schema() AND NOT i.indisvalid"),
                    {});
                bare->run(
                    QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = current_schema()"),
                    {});
                bare->run(QStringLiteral("SELECT relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                         "WHERE n.nspname = current_schema() AND c.relkind = 'S'"),
                    {});
            } else {
                bare->run(QStringLiteral("PRAGMA integrity_check(20)"), {});
                bare->run(
                    QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table'"), {});
                bare->run(QStringLiteral("SELECT NAME00, VALUE0 FROM XT_SEQUENCE"), {});
            }
            for (const QString &t :
                { QStringLiteral("JY_YW0000"), QStringLiteral("JY_JYJG00"), QStringLiteral("YJ_YW0000"), QStringLiteral("BM_BRXXB0") })
                bare->run(QStringLiteral("SELECT MAX(ROWID) FROM %1")
                              .arg(t)
                              .replace(QStringLiteral("ROWID"),
                                  t == u"JY_JYJG00"       ? QStringLiteral("JGID00")
                                      : t == u"JY_YW0000" ? QStringLiteral("JYYWID")
                                      : t == u"YJ_YW0000" ? QStringLiteral("YJDJH0")
                                                          : QStringLiteral("BRID00")),
                    {});
        },
        1, 10);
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
    QString cache = qEnvironmentVariable("LIS_BENCH_CACHE");
    if (cache.isEmpty())
        cache = QStringLiteral(LIS_BENCH_CACHE);
    QDir().mkpath(cache);

    std::vector<BenchEngine> engines = { { QStringLiteral("sqlite"), {}, cache, false } };
    const QString pg = qEnvironmentVariable("LIS_BENCH_PG_URL");
    if (!pg.isEmpty())
        engines.push_back({ QStringLiteral("postgres"), pg, cache, true });

    std::printf("%-10s %-44s %14s %14s %8s\n", "engine", "path", "time", "bare", "ratio");
    try {
        for (const BenchEngine &e : engines) {
            ensureSeeded(e);
            benchGenerate(e, generateDays, perDay);
            ensureYear(e, days, perDay);
            benchQueries(e, days, perDay);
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
