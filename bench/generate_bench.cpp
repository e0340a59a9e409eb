// Volume generation and a typical workbench query on the generated data, on SQLite (a temporary
// file) and, when LIS_BENCH_PG_URL names a database whose role may CREATE DATABASE, on a scratch
// PostgreSQL database that is dropped afterwards.
//
//   ./generate_bench                       SQLite only
//   LIS_BENCH_PG_URL=postgresql://lis@127.0.0.1:54329/lis_test ./generate_bench
//   LIS_BENCH_REQUESTS=2000 (default) sets the requests per generated day.

#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <sodium.h>

using namespace lis;

namespace {

int requestsPerDay()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("LIS_BENCH_REQUESTS", &ok);
    return ok && n > 0 ? n : 2000;
}

// The demo password is only a key to the bench's own throw-away database: a random one.
QString throwAwayPassword()
{
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

struct Target {
    QString url;
    QString dropName; // PostgreSQL scratch database
    QString adminUrl;
};

// One database per target, loaded once: the benchmark library may call a benchmark function more
// than once while it settles the number of iterations.
std::map<QString, std::unique_ptr<Database>> g_open;

Database &demoDatabase(const Target &t, int historyDays)
{
    auto &db = g_open[t.url];
    if (!db) {
        db = Database::open(t.url);
        migrate(*db);
        demo::seed(*db, { throwAwayPassword() });
        if (historyDays > 0) {
            demo::GenerateOptions options;
            options.days = historyDays;
            options.requestsPerDay = requestsPerDay();
            demo::generate(*db, options);
        }
    }
    return *db;
}

void generateDays(benchmark::State &state, const Target &target)
{
    Database *db = &demoDatabase(target, 0);
    const QDate end = QDate::fromString(db->serverDate(), QStringLiteral("yyyyMMdd"));
    qint64 requests = 0, results = 0;
    double seconds = 0;
    static int day = 0; // continues across calls: every day is loaded once
    const int firstDay = day;
    for (auto _ : state) {
        demo::GenerateOptions options;
        options.days = 1;
        options.requestsPerDay = requestsPerDay();
        // Each iteration loads an earlier day, as a history grows backwards from today.
        options.endDate = end.addDays(-(day++)).toString(QStringLiteral("yyyyMMdd"));
        const demo::GenerateResult r = demo::generate(*db, options);
        requests += r.requests;
        results += r.results;
        seconds += r.seconds;
    }
    state.counters["requests/s"] = benchmark::Counter(double(requests) / seconds);
    state.counters["results/s"] = benchmark::Counter(double(results) / seconds);
    state.counters["rows/s"] = benchmark::Counter(double(requests * 2 + results) / seconds); // requests, orders and result rows
    state.counters["results/day"] = benchmark::Counter(double(results) / std::max(1, day - firstDay));
}

// The workbench's sample list: the samples of one instrument and test date with their rack and cup.
void workbenchList(benchmark::State &state, const Target &target)
{
    Database *db = &demoDatabase(target, 5);
    const QString date = QDate::fromString(db->serverDate(), QStringLiteral("yyyyMMdd")).addDays(-1).toString(QStringLiteral("yyyyMMdd"));
    Statement list(*db,
        QStringLiteral("SELECT a.YBH000, a.PYRQ00, MAX(a.BRXM00) AS BRXM00, MAX(a.ZYHGHH) AS ZYHGHH, MAX(a.MZZYBZ) AS MZZYBZ, "
                       "MAX(a.YXBZ00) AS YXBZ00, MAX(r.SECTOR) AS SECTOR, MAX(r.CUPNUM) AS CUPNUM "
                       "FROM JY_YW0000 a LEFT JOIN JY_JYJG00 r ON r.PYRQ00 = a.PYRQ00 AND r.YBH000 = a.YBH000 "
                       "WHERE a.PYRQ00 = ? AND a.YQDH00 = ? AND a.JGZT00 IN ('6', '8', '9') "
                       "GROUP BY a.YBH000, a.PYRQ00 ORDER BY a.YBH000"));
    qint64 rows = 0;
    for (auto _ : state) {
        list.select({ date, QStringLiteral("XS") });
        while (list.next())
            ++rows;
    }
    state.counters["samples"] = benchmark::Counter(double(rows) / double(state.iterations()));
}

QString withDatabase(const QString &url, const QString &name)
{
    QUrl u(url);
    u.setPath(u'/' + name);
    return u.toString();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (sodium_init() < 0)
        return 1;
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    std::vector<Target> scratch;
    const Target lite { dir.filePath(QStringLiteral("bench.db")), {}, {} };
    const Target liteQuery { dir.filePath(QStringLiteral("query.db")), {}, {} };
    benchmark::RegisterBenchmark("generate/sqlite", [lite](benchmark::State &s) { generateDays(s, lite); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("workbench_list/sqlite", [liteQuery](benchmark::State &s) {
        workbenchList(s, liteQuery);
    })->Unit(benchmark::kMicrosecond);

    const QString pgUrl = qEnvironmentVariable("LIS_BENCH_PG_URL");
    if (!pgUrl.isEmpty()) {
        auto admin = Database::open(pgUrl);
        for (const char *kind : { "gen", "query" }) {
            const QString name = QStringLiteral("lis_bench_%1_%2").arg(QString::fromLatin1(kind)).arg(QCoreApplication::applicationPid());
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(name));
            scratch.push_back({ withDatabase(pgUrl, name), name, pgUrl });
        }
        const Target gen = scratch[0], query = scratch[1];
        benchmark::RegisterBenchmark("generate/postgres", [gen](benchmark::State &s) { generateDays(s, gen); })
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("workbench_list/postgres", [query](benchmark::State &s) {
            workbenchList(s, query);
        })->Unit(benchmark::kMicrosecond);
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_open.clear();

    if (!scratch.empty()) {
        auto admin = Database::open(pgUrl);
        for (const Target &t : scratch)
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(t.dropName));
    }
    return 0;
}
