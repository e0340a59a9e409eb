/*
 * Keeps the benchmark's databases cached and times the program's paths against bare SQL. Each
 * database is named by a key. A BenchEngine maps that key to a SQLite file in the cache folder or
 * to a PostgreSQL database called lis_bench_<key>. Databases are built under a "_tmp" key and then
 * renamed into place, so the exists() checks in ensureSeeded and ensureYear only see finished
 * builds. The two Bare classes run the same SQL text through sqlite3 or libpq, with prepared
 * statements cached per text. The timing helpers return medians, and printRow prints one line of
 * figures per path.
 */
#include "BenchCommon.h"


#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"
#include "data/SqlFunctions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <sodium.h>
#include <sqlite3.h>
#include <stdexcept>

namespace lis::bench {

const QDateTime kPinnedNow(QDate(2025, 12, 31), QTime(18, 0, 0));
const QString kEndDate = QStringLiteral("20251231");

// An unset, non-numeric, zero or negative value gives the fallback. For example, "0" or "abc"
// returns fallback, while "365" returns 365.
int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue(name, &ok);
    return ok && n > 0 ? n : fallback;
}

// Returns twelve random bytes from libsodium as 24 hex characters. main calls sodium_init before
// any of this runs.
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

namespace {

// Opens the file read-write without SQLITE_OPEN_CREATE, so a missing file throws instead of
// creating an empty database.
class BareSqlite : public Bare {
public:
    explicit BareSqlite(const QString &file)
    {
        if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("bare sqlite: cannot open");
        // Waits up to ten seconds on a lock held by another connection to the same file, such as
        // the program's, instead of failing with SQLITE_BUSY.
        sqlite3_busy_timeout(m_db, 10000);
        installSqliteViewFunctions(m_db);
    }
    ~BareSqlite() override
    {
        // Every cached statement is finalized first, because sqlite3_close refuses to close while
        // statements remain.
        for (auto &[sql, stmt] : m_cache)
            sqlite3_finalize(stmt);
        sqlite3_close(m_db);
    }
    qint64 run(const QString &sql, const QStringList &values) override
    {
        // This is a reference into the cache. A new text inserts a null entry, and the prepare
        // below fills it in place. If the prepare fails, the null stays and the next call tries
        // again.
        sqlite3_stmt *&stmt = m_cache[sql];
        if (!stmt && sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray v = values.at(i).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since v is destroyed at the end of
            // each loop pass. Parameter indexes are 1-based.
            sqlite3_bind_text(stmt, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        qint64 rows = 0;
        int rc;
        // Each column is read as text so the bare side pays the same conversion per value as a
        // reader that takes every column.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                sqlite3_column_text(stmt, c);
            ++rows;
        }
        // The reset comes before the rc check, so the cached statement stays reusable even when an
        // error is thrown.
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return rows;
    }
    void exec(const QString &sql) override
    {
        char *error = nullptr;
        // sqlite3_exec runs every statement in the text and discards rows. The error string is
        // copied before sqlite3_free releases it.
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

// When it owns its connection, PQfinish closes it. When the connection is borrowed, it stays open
// and only this client's prepared statements are deallocated.
class BarePostgres : public Bare {
public:
    explicit BarePostgres(const QString &url)
        : m_owned(true)
    {
        m_conn = PQconnectdb(url.toUtf8().constData());
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(m_conn));
    }
    // On a connection of the program's: its statements are named apart from the program's.
    explicit BarePostgres(PGconn *borrowed)
        : m_conn(borrowed)
    {
    }
    ~BarePostgres() override
    {
        if (m_owned) {
            PQfinish(m_conn);
            return;
        }
        // DEALLOCATE frees each bare_n name on the shared server session, so the program's
        // connection is left without them.
        for (const auto &[sql, name] : m_prepared)
            PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + name).constData()));
    }
    qint64 run(const QString &sql, const QStringList &values) override
    {
        // Each text is prepared once under a name and executed by that name from then on: the
        // engine at its best, planned once, one round trip a run (as the data layer runs a text it
        // has seen before).
        QByteArray &name = m_prepared[sql];
        // Only a text's first run gets here. For example, "a = ? AND b = ?" becomes "a = $1 AND b
        // = $2" with n = 2 declared parameters.
        if (name.isEmpty()) {
            // '?' to $n; the bench's SQL holds no '?' inside literals.
            QString text;
            int n = 0;
            for (const QChar c : sql)
                text += c == u'?' ? QStringLiteral("$%1").arg(++n) : QString(c);
            // The map already holds this text's entry, so its size is at least one. The first text
            // becomes bare_1 and the second bare_2.
            const QByteArray candidate = "bare_" + QByteArray::number(qulonglong(m_prepared.size()));
            PGresult *p = PQprepare(m_conn, candidate.constData(), text.toUtf8().constData(), n, nullptr);
            // check throws before the name is stored, so a text that fails to prepare leaves an
            // empty name and is prepared again on its next run.
            check(p);
            PQclear(p);
            name = candidate;
        }
        std::vector<QByteArray> bytes;
        std::vector<const char *> params;
        for (const QString &v : values)
            bytes.push_back(v.toUtf8());
        for (const auto &b : bytes)
            params.push_back(b.constData());
        // The null type, length and format arrays send every value as text, and the final 0 asks
        // for text results.
        PGresult *r = PQexecPrepared(m_conn, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
        check(r);
        const qint64 rows = PQntuples(r);
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < PQnfields(r); ++c)
                PQgetvalue(r, i, c);
        PQclear(r);
        return rows;
    }
    // Statements without values and run once (transaction control, loads): the simple protocol.
    void exec(const QString &sql) override
    {
        PGresult *r = PQexec(m_conn, sql.toUtf8().constData());
        check(r);
        PQclear(r);
    }

private:
    // Both row-returning and command results pass. On error, the message is copied before PQclear
    // frees the result.
    static void check(PGresult *r)
    {
        if (PQresultStatus(r) != PGRES_TUPLES_OK && PQresultStatus(r) != PGRES_COMMAND_OK) {
            const std::string e = PQresultErrorMessage(r);
            PQclear(r);
            throw std::runtime_error(e);
        }
    }
    std::map<QString, QByteArray> m_prepared;
    PGconn *m_conn = nullptr;
    bool m_owned = false;
};

} // namespace

// ---------------------------------------------------------------- timing

double medianMs(const std::function<void(int)> &call, int minRuns, int maxRuns)
{
    std::vector<double> times;
    QElapsedTimer total;
    total.start();
    // At least minRuns calls always run, then more until 500 ms have passed, but never more than
    // maxRuns. For example, 200 ms calls with minRuns 5 give 5 runs, and 1 ms calls stop at 200.
    for (int i = 0; i < maxRuns && (i < minRuns || total.elapsed() < 500); ++i) {
        QElapsedTimer t;
        t.start();
        call(i);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even count, this takes the upper middle value: four times sorted give index 2.
    return times[times.size() / 2];
}

TurnTimes medianMsInTurns(const std::function<void(int)> &call, const std::function<void(int)> &bareCall, int minRuns, int maxRuns)
{
    std::vector<double> times, bareTimes;
    QElapsedTimer total;
    total.start();
    const auto timed = [](const std::function<void(int)> &f, int i) {
        QElapsedTimer t;
        t.start();
        f(i);
        return t.nsecsElapsed() / 1e6;
    };
    // About half a second for each side, as medianMs gives either alone. Each side goes first every
    // other turn: the second read of the same rows finds them in the caches the first one warmed.
    for (int i = 0; i < maxRuns && (i < minRuns || total.elapsed() < 1000); ++i) {
        // On even turns the program's call goes first, and on odd turns the bare call does.
        if (i % 2 == 0) {
            times.push_back(timed(call, i));
            bareTimes.push_back(timed(bareCall, i));
        } else {
            bareTimes.push_back(timed(bareCall, i));
            times.push_back(timed(call, i));
        }
    }
    std::sort(times.begin(), times.end());
    std::sort(bareTimes.begin(), bareTimes.end());
    // The two sides are sorted separately, so the medians may come from different turns.
    return { times[times.size() / 2], bareTimes[bareTimes.size() / 2] };
}

void printHeader()
{
    std::printf("%-10s %-44s %14s %14s %8s\n", "engine", "path", "time", "bare", "ratio");
}

void printRow(const QString &engine, const QString &path, double ms, double bareMs, const QString &extra)
{
    // The ratio prints 0 when the bare time is zero. The flush makes each row appear as soon as
    // its path finishes, even when output is piped.
    std::printf("%-10s %-44s %11.3f ms %11.3f ms %7.2fx  %s\n", engine.toUtf8().constData(), path.toUtf8().constData(), ms, bareMs,
        bareMs > 0 ? ms / bareMs : 0.0, extra.toUtf8().constData());
    std::fflush(stdout);
}

// ---------------------------------------------------------------- the databases

QString BenchEngine::target(const QString &key) const
{
    return postgres ? withDatabase(adminUrl, QStringLiteral("lis_bench_") + key) : QDir(cacheDir).filePath(key + QStringLiteral(".db"));
}
bool BenchEngine::exists(const QString &key) const
{
    if (!postgres)
        return QFile::exists(target(key));
    auto admin = Database::open(adminUrl);
    // scalar gives an invalid value when pg_database has no row for the name.
    return admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), { QStringLiteral("lis_bench_") + key }).isValid();
}
void BenchEngine::drop(const QString &key) const
{
    if (!postgres) {
        QFile::remove(target(key));
        return;
    }
    auto admin = Database::open(adminUrl);
    // WITH (FORCE) ends other sessions on the database, which PostgreSQL otherwise requires before
    // a drop. The key goes into the text unquoted.
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS lis_bench_%1 WITH (FORCE)").arg(key));
}
void BenchEngine::create(const QString &key, const QString &templateKey) const
{
    // Dropping first clears a leftover build. On SQLite with no template, no file is made here.
    drop(key);
    if (!postgres) {
        if (!templateKey.isEmpty())
            QFile::copy(target(templateKey), target(key));
        return;
    }
    auto admin = Database::open(adminUrl);
    // With no template, an empty template0 copy with C collation is made. Otherwise the template
    // database is copied, which PostgreSQL allows only while nobody is connected to it.
    admin->exec(QStringLiteral("CREATE DATABASE lis_bench_%1 TEMPLATE %2 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'")
                    .arg(key, templateKey.isEmpty() ? QStringLiteral("template0") : QStringLiteral("lis_bench_") + templateKey));
}
void BenchEngine::publish(const QString &building, const QString &key) const
{
    if (!postgres) {
        // QFile::rename does not overwrite, so publishing succeeds only if no file already exists
        // under the target key.
        QFile::rename(target(building), target(key));
        return;
    }
    auto admin = Database::open(adminUrl);
    admin->exec(QStringLiteral("ALTER DATABASE lis_bench_%1 RENAME TO lis_bench_%2").arg(building, key));
}
std::unique_ptr<Bare> BenchEngine::bare(const QString &key) const
{
    if (postgres)
        return std::make_unique<BarePostgres>(target(key));
    return std::make_unique<BareSqlite>(target(key));
}

std::unique_ptr<Bare> BenchEngine::bareBeside(const QString &key, Database &program) const
{
    if (!postgres)
        return bare(key);
    // The engine's PostgreSQL check already passed above, so a null handle here means the
    // program's Database gave no libpq connection.
    PGconn *conn = program.driverPostgresHandle();
    if (!conn)
        throw std::runtime_error("bench: the program's PostgreSQL connection is not at hand");
    return std::make_unique<BarePostgres>(conn);
}

QString dataKey()
{
    return QStringLiteral("g") + QStringLiteral(LIS_BENCH_DATA_KEY);
}

QString versionKey(int version)
{
    // Example: versionKey(3) gives "g" plus the build's key plus "_v3".
    return dataKey() + QStringLiteral("_v%1").arg(version);
}

QString versionKey()
{
    return versionKey(latestSchemaVersion());
}

QString seededKey()
{
    return QStringLiteral("seeded_") + versionKey();
}

demo::GenerateOptions generateOptions(int days, int perDay)
{
    demo::GenerateOptions o;
    o.days = days;
    o.requestsPerDay = perDay;
    o.endDate = kEndDate;
    o.randomSeed = kSeed;
    return o;
}

void ensureSeeded(const BenchEngine &e)
{
    if (e.exists(seededKey()))
        return;
    const QString building = seededKey() + QStringLiteral("_tmp");
    e.create(building);
    {
        auto db = Database::open(e.target(building));
        // The pinned time is set before migrating and seeding, so time-stamped rows come out the
        // same on every run.
        db->pinServerNow(kPinnedNow);
        migrate(*db);
        demo::seed(*db, { throwAwayPassword() });
    }
    e.publish(building, seededKey());
}

QString yearKey(int days, int perDay)
{
    // Example: 365 days of 2000 requests gives "year_365_2000_" followed by the current
    // versionKey().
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
        // The older year is copied as the template, then migrated in the copy. The cached older
        // database stays as it was.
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
    // A new year starts from a copy of the seeded demo, so ensureSeeded must have run for this
    // engine first.
    e.create(building, seededKey());
    {
        auto db = Database::open(e.target(building));
        db->pinServerNow(kPinnedNow);
        const auto r = demo::generate(*db, generateOptions(days, perDay));
        std::fprintf(stderr, "%s: %lld requests, %lld results in %.1f s\n", e.name.toUtf8().constData(), (long long)r.requests,
            (long long)r.results, r.seconds);
    }
    e.publish(building, key);
}

} // namespace lis::bench
