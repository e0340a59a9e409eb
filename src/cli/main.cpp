// lis-admin: creates, upgrades, checks and fills laboratory databases (SQLite file or PostgreSQL URL).
#include "app/BootstrapCredential.h"
#include "data/Database.h"
#include "data/DemoData.h"
#include "data/Migrations.h"
#include "data/procs/QueueTickets.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QStringList>
#include <QTextStream>
#include <QUrl>
#include <cstdio>
#include <optional>

using namespace lis;

namespace {

// Writes one line to stdout in the local 8-bit encoding and flushes at once, so results keep their
// order relative to progress lines on stderr.
void out(const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Every error line carries the program name, so messages stay recognisable when the tool runs
// inside scripts.
void err(const QString &text)
{
    std::fputs(("lis-admin: " + text).toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Printed to stdout when help is asked for, and to stderr after any usage error.
const char *const kUsage = "usage: lis-admin COMMAND DB [options]\n"
                           "  DB is a SQLite file path or a postgresql:// URL\n"
                           "  (postgresql://user@host:port/dbname; the password comes from ~/.pgpass, PGPASSWORD or a service file)\n"
                           "commands:\n"
                           "  init DB                       create the laboratory schema in an empty database\n"
                           "  migrate DB                    upgrade a database made by an older version of the program\n"
                           "  seed-demo DB --password P     load the demo hospital (demo logins use password P)\n"
                           "  generate DB --days N [--per-day R] [--end YYYYMMDD] [--seed S]\n"
                           "                                add N days of realistic laboratory volume (about R requests a day)\n"
                           "  issue-tickets DB --count N [--type T] [--priority-every K]\n"
                           "                                issue N waiting queue tickets of queue type T (default 1) for today,\n"
                           "                                every K-th a priority ticket, as the ticket machine of the hall does\n"
                           "  check DB                      report schema version, missing tables or columns and sequence health\n"
                           "  store-credential CONFIGDIR --name ACCOUNT\n"
                           "                                seal the PostgreSQL bootstrap account's password (read from standard\n"
                           "                                input) into CONFIGDIR/FirstLogin.INI with an owner-only key file\n";

// command is the first word, target the first word that is not an option, and options are keyed by
// name without the leading dashes.
struct Args {
    QString command;
    QString target;
    QMap<QString, QString> options;
};

// Example: "generate db.sqlite --days 5 --seed=7" gives command "generate", target "db.sqlite" and
// options {days: "5", seed: "7"}. It returns nullopt, after printing a reason, for a repeated
// option, an option with no value, or a second positional argument. With no arguments at all it
// returns nullopt silently.
std::optional<Args> parse(const QStringList &argv)
{
    Args a;
    QStringList rest = argv.mid(1);
    if (rest.isEmpty())
        return std::nullopt;
    a.command = rest.takeFirst();
    while (!rest.isEmpty()) {
        const QString item = rest.takeFirst();
        if (item.startsWith(QStringLiteral("--"))) {
            const int eq = item.indexOf(u'=');
            // The item starts with "--", so a found "=" is at index 2 or later; "--days=5" has eq
            // 6 and gives the name "days".
            const QString name = eq > 0 ? item.mid(2, eq - 2) : item.mid(2);
            if (a.options.contains(name)) {
                err(QStringLiteral("option --%1 given twice").arg(name));
                return std::nullopt;
            }
            if (eq > 0) {
                a.options[name] = item.mid(eq + 1);
            } else {
                if (rest.isEmpty()) {
                    err(QStringLiteral("option %1 needs a value").arg(item));
                    return std::nullopt;
                }
                // The next word is taken as the value even if it starts with "--".
                a.options[name] = rest.takeFirst();
            }
        } else if (a.target.isEmpty()) {
            a.target = item;
        } else {
            err(QStringLiteral("unexpected argument: %1").arg(item));
            return std::nullopt;
        }
    }
    return a;
}

// Only init passes create true; every other command opens an existing database.
std::unique_ptr<Database> openTarget(const Args &a, bool create)
{
    OpenOptions o;
    o.create = create;
    return Database::open(a.target, o);
}

// Progress goes to stderr so stdout holds only the final summary. With a known total it prints an
// integer percentage (250 of 1000 gives 25%); with total 0 or less it prints just the step name.
Progress consoleProgress()
{
    Progress p;
    p.report = [](const QString &step, qint64 done, qint64 total) {
        if (total > 0)
            std::fprintf(stderr, "  %s: %lld/%lld (%d%%)\n", step.toLocal8Bit().constData(), (long long)done, (long long)total,
                int(done * 100 / total));
        else
            std::fprintf(stderr, "  %s\n", step.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    return p;
}

// Init is harmless on a database already at the current schema (exit 0). It refuses an older
// schema with a pointer to migrate, and refuses any other non-empty state with the inspector's
// message. Only an empty database is migrated from scratch.
int cmdInit(const Args &a)
{
    auto db = openTarget(a, true);
    const SchemaStatus s = inspectSchema(*db);
    using St = SchemaStatus::State;
    if (s.state == St::Current) {
        out(QStringLiteral("%1 is already initialised (schema version %2).").arg(db->displayTarget(), s.versionText));
        return 0;
    }
    if (s.state == St::Older) {
        err(QStringLiteral("%1 holds an older schema (%2): use migrate.").arg(db->displayTarget(), s.versionText));
        return 1;
    }
    if (s.state != St::Empty) {
        err(s.message);
        return 1;
    }
    MigrationProgress p;
    p.step = [](const QString &line) { std::fprintf(stderr, "  %s\n", line.toLocal8Bit().constData()); };
    // migrate returns the schema version reached, which the summary prints.
    const int v = migrate(*db, p);
    out(QStringLiteral("Initialised %1 at schema version %2.").arg(db->displayTarget(), schemaVersionText(v)));
    return 0;
}

// Migrate runs whatever the current state is; the summary depends on the state read before the
// run. An empty version text is reported as "an empty database".
int cmdMigrate(const Args &a)
{
    auto db = openTarget(a, false);
    const SchemaStatus before = inspectSchema(*db);
    MigrationProgress p;
    p.step = [](const QString &line) { std::fprintf(stderr, "  %s\n", line.toLocal8Bit().constData()); };
    const int v = migrate(*db, p);
    if (before.state == SchemaStatus::State::Current)
        out(QStringLiteral("%1 is up to date (schema version %2).").arg(db->displayTarget(), schemaVersionText(v)));
    else
        out(QStringLiteral("Migrated %1 from %2 to schema version %3.")
                .arg(db->displayTarget(), before.versionText.isEmpty() ? QStringLiteral("an empty database") : before.versionText,
                    schemaVersionText(v)));
    return 0;
}

// Shared gate for commands that need the current schema: it tells the user whether to run init or
// migrate first, and the caller exits with 1.
bool requireCurrent(Database &db)
{
    const SchemaStatus s = inspectSchema(db);
    if (s.state == SchemaStatus::State::Current)
        return true;
    if (s.state == SchemaStatus::State::Empty)
        err(QStringLiteral("%1 is empty: run init first.").arg(db.displayTarget()));
    else if (s.state == SchemaStatus::State::Older)
        err(QStringLiteral("%1 holds an older schema (%2): run migrate first.").arg(db.displayTarget(), s.versionText));
    else
        err(s.message);
    return false;
}

// Exit codes follow one pattern across commands: 2 for a usage error found before the database is
// opened, 1 for a database in the wrong state, 0 for success.
int cmdSeed(const Args &a)
{
    const QString password = a.options.value(QStringLiteral("password"));
    // A blank or whitespace-only password is refused, but the value is passed on untrimmed.
    if (password.trimmed().isEmpty()) {
        err(QStringLiteral("seed-demo needs --password P (the demo logins' password, not blank; none is built in)."));
        return 2;
    }
    auto db = openTarget(a, false);
    if (!requireCurrent(*db))
        return 1;
    demo::SeedOptions o;
    o.password = password;
    QElapsedTimer t;
    t.start();
    demo::seed(*db, o, consoleProgress());
    // Elapsed milliseconds are shown as seconds with one decimal, so 12345 ms prints as 12.3.
    out(QStringLiteral("Loaded the demo hospital into %1 in %2 s.").arg(db->displayTarget()).arg(t.elapsed() / 1000.0, 0, 'f', 1));
    return 0;
}

// A very large laboratory takes some ten thousand requests a day; beyond a few times that the run
// would only fill the disk.
constexpr int kMaxRequestsPerDay = 50000;

// All options are checked before the database is opened, so a bad option never touches it. Only
// --days is required. toInt fails on a missing option, so absence and non-numbers get the same
// message.
int cmdGenerate(const Args &a)
{
    bool ok = false;
    const int days = a.options.value(QStringLiteral("days")).toInt(&ok);
    if (!ok || days < 1 || days > 3660) {
        err(QStringLiteral("generate needs --days N (1..3660)."));
        return 2;
    }
    demo::GenerateOptions o;
    o.days = days;
    // Without --per-day the value from demo::GenerateOptions stays in force.
    if (a.options.contains(QStringLiteral("per-day"))) {
        o.requestsPerDay = a.options.value(QStringLiteral("per-day")).toInt(&ok);
        if (!ok || o.requestsPerDay < 1 || o.requestsPerDay > kMaxRequestsPerDay) {
            err(QStringLiteral("--per-day needs a number from 1 to %1.").arg(kMaxRequestsPerDay));
            return 2;
        }
    }
    if (a.options.contains(QStringLiteral("end"))) {
        o.endDate = a.options.value(QStringLiteral("end"));
        // The end date must parse as yyyyMMdd; 20240230 fails because the day does not exist.
        if (!QDate::fromString(o.endDate, QStringLiteral("yyyyMMdd")).isValid()) {
            err(QStringLiteral("--end needs a date YYYYMMDD."));
            return 2;
        }
    }
    if (a.options.contains(QStringLiteral("seed"))) {
        o.randomSeed = a.options.value(QStringLiteral("seed")).toUInt(&ok);
        if (!ok) {
            err(QStringLiteral("--seed needs a whole number."));
            return 2;
        }
    }
    auto db = openTarget(a, false);
    if (!requireCurrent(*db))
        return 1;
    const demo::GenerateResult r = demo::generate(*db, o, consoleProgress());
    // The rate counts requests plus results per second, truncated: 1000 requests and 9000 results
    // in 4.0 s give 2500 rows/s. A zero duration prints 0 instead of dividing by zero.
    out(QStringLiteral("Generated %1 requests and %2 result rows (%3 new patients) in %4 s: %5 rows/s.")
            .arg(r.requests)
            .arg(r.results)
            .arg(r.patients)
            .arg(r.seconds, 0, 'f', 1)
            .arg(r.seconds > 0 ? qint64((r.requests + r.results) / r.seconds) : 0));
    return 0;
}

// The count is limited to 1..10000. The type defaults to 1, and --priority-every defaults to 0,
// meaning no priority tickets.
int cmdIssueTickets(const Args &a)
{
    bool ok = false;
    const int count = a.options.value(QStringLiteral("count")).toInt(&ok);
    if (!ok || count < 1 || count > 10000) {
        err(QStringLiteral("issue-tickets needs --count N (1..10000)."));
        return 2;
    }
    qint64 type = 1;
    if (a.options.contains(QStringLiteral("type"))) {
        type = a.options.value(QStringLiteral("type")).toLongLong(&ok);
        if (!ok) {
            err(QStringLiteral("--type needs a whole number (the counters' CKLXID)."));
            return 2;
        }
    }
    int every = 0;
    if (a.options.contains(QStringLiteral("priority-every"))) {
        every = a.options.value(QStringLiteral("priority-every")).toInt(&ok);
        if (!ok || every < 0) {
            err(QStringLiteral("--priority-every needs a whole number (0: no priority tickets)."));
            return 2;
        }
    }
    auto db = openTarget(a, false);
    if (!requireCurrent(*db))
        return 1;
    const int issued = procs::issueQueueTickets(*db, count, type, every);
    // The summary reports the count that issueQueueTickets returned, together with the server's
    // date rather than the local one.
    out(QStringLiteral("Issued %1 queue tickets of type %2 for %3.").arg(issued).arg(type).arg(db->serverDate()));
    return 0;
}

// Notes and problems are printed in full; the exit status is 1 whenever any problem was found, so
// scripts can test health.
int cmdCheck(const Args &a)
{
    auto db = openTarget(a, false);
    const CheckReport r = checkSchema(*db);
    out(QStringLiteral("Database: %1 (%2)").arg(db->displayTarget(), db->dialect().name()));
    for (const auto &n : r.notes)
        out(QStringLiteral("  ") + n);
    for (const auto &p : r.problems)
        out(QStringLiteral("  PROBLEM: ") + p);
    out(r.healthy() ? QStringLiteral("healthy") : QStringLiteral("NOT healthy: %1 problem(s)").arg(r.problems.size()));
    return r.healthy() ? 0 : 1;
}

// Here the target is a configuration folder, not a database, and it must already exist.
int cmdStoreCredential(const Args &a)
{
    const QString name = a.options.value(QStringLiteral("name")).trimmed();
    if (name.isEmpty()) {
        err(QStringLiteral("store-credential needs --name ACCOUNT."));
        return 2;
    }
    if (!QFileInfo(a.target).isDir()) {
        err(QStringLiteral("configuration folder does not exist: %1").arg(a.target));
        return 1;
    }
    // The password never travels on the command line, where other users could read it.
    QTextStream in(stdin);
    const QString password = in.readLine();
    // Only the first line of standard input is read; it is not trimmed, and an empty line is
    // refused with exit 2.
    if (password.isEmpty()) {
        err(QStringLiteral("no password on standard input."));
        return 2;
    }
    const QString problem = storeBootstrapCredential(a.target, name, password);
    if (!problem.isEmpty()) {
        err(problem);
        return 1;
    }
    // Success names the account, the folder and the key file name, never the password.
    out(QStringLiteral("Stored the bootstrap account %1 in %2 (sealed; key in %3).").arg(name, a.target, bootstrapKeyFileName()));
    return 0;
}

} // namespace

// Checks run in a fixed order before any database work: parse, help, known command, options
// allowed for that command, target present, then dispatch. "help" prints usage to stdout and exits
// 0; a failed parse prints it to stderr and exits 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lis-admin"));
    const auto args = parse(app.arguments());
    if (!args || args->command == u"help" || args->command == u"--help" || args->command == u"-h") {
        std::fputs(kUsage, args ? stdout : stderr);
        return args ? 0 : 2;
    }
    // Maps each command to the option names it accepts; an empty list means the command takes no
    // options.
    static const QMap<QString, QStringList> known = {
        { QStringLiteral("init"), {} },
        { QStringLiteral("migrate"), {} },
        { QStringLiteral("check"), {} },
        { QStringLiteral("seed-demo"), { QStringLiteral("password") } },
        { QStringLiteral("generate"),
            { QStringLiteral("days"), QStringLiteral("per-day"), QStringLiteral("end"), QStringLiteral("seed") } },
        { QStringLiteral("store-credential"), { QStringLiteral("name") } },
        { QStringLiteral("issue-tickets"), { QStringLiteral("count"), QStringLiteral("type"), QStringLiteral("priority-every") } },
    };
    if (!known.contains(args->command)) {
        err(QStringLiteral("unknown command: %1").arg(args->command));
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A mistyped option is refused rather than ignored: "--perday 5" must not quietly run the default.
    for (auto it = args->options.cbegin(); it != args->options.cend(); ++it) {
        if (!known.value(args->command).contains(it.key())) {
            err(QStringLiteral("%1 does not know the option --%2").arg(args->command, it.key()));
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    // Every command needs a target, including store-credential, which uses it as its folder.
    if (args->target.isEmpty()) {
        err(QStringLiteral("%1 needs a database (a SQLite file path or a postgresql:// URL).").arg(args->command));
        std::fputs(kUsage, stderr);
        return 2;
    }
    // A DbError from any command ends in exit 1 with a single line. The line names the target as
    // Database::redactedTarget renders it, not the raw argument.
    try {
        if (args->command == u"init")
            return cmdInit(*args);
        if (args->command == u"migrate")
            return cmdMigrate(*args);
        if (args->command == u"seed-demo")
            return cmdSeed(*args);
        if (args->command == u"generate")
            return cmdGenerate(*args);
        if (args->command == u"check")
            return cmdCheck(*args);
        if (args->command == u"issue-tickets")
            return cmdIssueTickets(*args);
        if (args->command == u"store-credential")
            return cmdStoreCredential(*args);
        // Reached only by a command listed in known that has no branch above.
        err(QStringLiteral("unknown command: %1").arg(args->command));
        std::fputs(kUsage, stderr);
        return 2;
    } catch (const DbError &e) {
        err(QStringLiteral("%1 failed on %2: %3").arg(args->command, Database::redactedTarget(args->target), e.engineText()));
        return 1;
    }
}
