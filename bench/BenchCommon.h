#pragma once

// What every benchmark of path_bench shares: the engines and their cached databases (the seeded
// demo and the generated year), the bare clients that run the same SQL without the data layer,
// and the timing and printing of one row of figures.

#include "data/DemoData.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace lis::bench {

// Both engines hold the same rows whatever the hour of the run: the same seed and pinned dates.
extern const QDateTime kPinnedNow;
extern const QString kEndDate;
constexpr quint32 kSeed = 20251231;

int envInt(const char *name, int fallback);
QString throwAwayPassword();
QString withDatabase(const QString &url, const QString &name);

// Runs SQL with positional text values ('?' marks) through the engine's own library and returns
// the number of rows read (every column of every row is fetched as text).
class Bare {
public:
    virtual ~Bare() = default;
    virtual qint64 run(const QString &sql, const QStringList &values) = 0;
    virtual void exec(const QString &sql) = 0;
};

// Median wall time of one call, in milliseconds, over enough calls to fill about half a second.
double medianMs(const std::function<void(int)> &call, int minRuns = 5, int maxRuns = 200);

// The program's call and the bare call of the same rows in turns (program and bare, then bare and
// program, ...), so a change in the machine's load falls on both sides alike; the median of each,
// in milliseconds. For reads only: a write of one side would be another workstation's change to
// the other.
struct TurnTimes {
    double ms = 0;
    double bareMs = 0;
};
TurnTimes medianMsInTurns(
    const std::function<void(int)> &call, const std::function<void(int)> &bareCall, int minRuns = 5, int maxRuns = 200);

void printHeader();
void printRow(const QString &engine, const QString &path, double ms, double bareMs, const QString &extra = {});

struct BenchEngine {
    QString name;
    QString adminUrl; // PostgreSQL: where databases are created
    QString cacheDir;
    bool postgres = false;

    QString target(const QString &key) const;
    bool exists(const QString &key) const;
    void drop(const QString &key) const;
    void create(const QString &key, const QString &templateKey = {}) const;
    // Built under a temporary name and renamed when complete, so an interrupted build is not cached.
    void publish(const QString &building, const QString &key) const;
    std::unique_ptr<Bare> bare(const QString &key) const;
    // The bare client of a path timed beside the program. On PostgreSQL it runs on the program's
    // own connection, so one server process serves both sides: neither gains from where the
    // system placed its server process, nor from its own process's caches. (SQLite has no server
    // process; its bare client has a connection of its own.)
    std::unique_ptr<Bare> bareBeside(const QString &key, Database &program) const;
};

// The cached databases are named by the code that made their rows (a digest of the demo and
// generator sources, taken when the build is configured) and by the schema version they carry.
QString dataKey();
QString versionKey(int version);
QString versionKey();
QString seededKey();
QString yearKey(int days, int perDay);

// The generator's options for `days` days of `perDay` requests ending on the pinned date.
demo::GenerateOptions generateOptions(int days, int perDay);
void ensureSeeded(const BenchEngine &e);
void ensureYear(const BenchEngine &e, int days, int perDay);

} // namespace lis::bench
