/*
 * Gives each database test a fresh database cloned from a template. On SQLite, a template file is
 * built once per process in a temporary directory and copied for each test. On PostgreSQL, a
 * template database named by a schema fingerprint is built once under an advisory lock, and each
 * test gets a FILE_COPY clone of it. SetUp picks the engine from the environment, clones the
 * template and opens the connection. TearDown closes that connection before removing the file and
 * its side files or dropping the database. EmptyDatabase uses the same naming but creates a
 * database with no schema.
 */
#include "DbTest.h"

#include "data/DemoData.h"
#include "data/Migrations.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <atomic>
#include <mutex>

namespace lis::test {

namespace {

// Used for both SQLite file names and PostgreSQL database names; the atomic increment keeps every
// name distinct within the process, even across threads.
std::atomic<int> g_counter{0};

QTemporaryDir &tempDir()
{
    // A function-local static, created on first use and removed with its contents at process exit,
    // so templates and per-test copies share one directory for the whole run.
    static QTemporaryDir dir;
    return dir;
}

QString pgUrl()
{
    // Empty when unset; SetUp asserts on that before doing any PostgreSQL work.
    return qEnvironmentVariable("LIS_TEST_PG_URL");
}

QString withDatabaseName(const QString &url, const QString &name)
{
    QUrl u(url);
    u.setPath(u'/' + name);
    return u.toString();
}

// The template's name depends on the schema it holds, so a changed schema gets a new template.
QString schemaFingerprint(bool demo)
{
    // Hashes the DDL of every table, view and index as the engine's dialect writes it, then the
    // latest schema version, the demo or bare choice, a salt and the binary's modification time; a
    // change in any of these gives a different name.
    QCryptographicHash h(QCryptographicHash::Sha1);
    const Dialect d(testEngine());
    const SchemaModel model = schemaModel();
    for (const auto &t : model.tables)
        h.addData(createTableSql(d, t).toUtf8());
    for (const auto &v : model.views)
        h.addData(viewSql(d, v).toUtf8());
    for (const auto &i : model.indexes)
        h.addData(createIndexSql(i).toUtf8());
    h.addData(schemaVersionText(latestSchemaVersion()).toUtf8());
    h.addData(demo ? "demo" : "bare");
    // Setting LIS_TEST_TEMPLATE_SALT forces a new template without any schema change; when it is
    // unset, nothing is added to the hash.
    h.addData(qgetenv("LIS_TEST_TEMPLATE_SALT"));
    // The demo data is code: a rebuilt test binary may carry a changed seed.
    h.addData(QFileInfo(QCoreApplication::applicationFilePath()).lastModified().toString(Qt::ISODateWithMs).toUtf8());
    // Keeps the first 12 hex digits, so names are lis_tpl_ plus 12 characters, well under
    // PostgreSQL's 63-byte identifier limit.
    return QString::fromLatin1(h.result().toHex().left(12));
}

void fillTemplate(Database &db, bool demo)
{
    // Brings the empty database to the latest schema first, because the demo seed writes into
    // those tables.
    migrate(db);
    if (demo) {
        demo::SeedOptions options;
        // Seeds with the fixed kDemoPassword so tests can log in as demo users.
        options.password = QString::fromLatin1(DbTest::kDemoPassword);
        demo::seed(db, options);
    }
}

QString sqliteTemplate(bool demo)
{
    // Holds one lazily built path per variant, index 0 for bare and 1 for demo; the mutex makes
    // concurrent first callers build each template only once.
    static std::mutex mutex;
    static QString paths[2];
    std::lock_guard lock(mutex);
    QString &path = paths[demo ? 1 : 0];
    if (path.isEmpty()) {
        // The directory is new for each process, so the name needs no fingerprint: for example,
        // template-demo.db.
        const QString p = tempDir().filePath(QStringLiteral("template-%1.db").arg(demo ? u"demo" : u"bare"));
        {
            // The connection is closed at the end of this scope, before the path is published, so
            // the file is complete by the time SetUp copies it.
            auto db = Database::open(p);
            fillTemplate(*db, demo);
            // Folds the write-ahead log back into the main file and truncates it, because SetUp
            // copies only the .db file and would otherwise miss pages still held in the log.
            db->exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // Set only after the build succeeds; if building throws, the slot stays empty and the next
        // call tries again.
        path = p;
    }
    return path;
}

QString pgTemplate(bool demo)
{
    static std::mutex mutex;
    static QString names[2];
    std::lock_guard lock(mutex);
    QString &name = names[demo ? 1 : 0];
    // Cached for the rest of the process after the first successful build or lookup.
    if (!name.isEmpty())
        return name;
    const QString wanted = QStringLiteral("lis_tpl_%1").arg(schemaFingerprint(demo));
    auto admin = Database::open(pgUrl());
    // Several test processes may start at once: one of them builds the template.
    admin->scalar(QStringLiteral("SELECT pg_advisory_lock(424242)"));
    // The lock is released on both the normal path and the throwing path; the catch block unlocks
    // and then rethrows.
    try {
        // A template with the same fingerprint, left by an earlier run or built by another
        // process, is reused as it is.
        const bool exists = admin->scalar(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"), {wanted}).isValid();
        if (!exists) {
            // Builds under a temporary _b name and renames only once the database is filled, so a
            // build that dies midway leaves no half-filled database under the wanted name; any
            // leftover _b database is dropped first.
            const QString building = wanted + QStringLiteral("_b");
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(building));
            admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(building));
            {
                // The connection is closed at the end of the scope, because PostgreSQL refuses to
                // rename a database while sessions are connected to it, and a clone from the
                // template needs the same.
                auto db = Database::open(withDatabaseName(pgUrl(), building));
                fillTemplate(*db, demo);
            }
            admin->exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, wanted));
        }
    } catch (...) {
        admin->scalar(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
        throw;
    }
    admin->scalar(QStringLiteral("SELECT pg_advisory_unlock(424242)"));
    // The name is cached only after the lock has been released.
    name = wanted;
    return name;
}

std::pair<QString, QString> freshPgDatabase(const QString &templ)
{
    // The process id plus the counter makes the name unique across processes: for example,
    // lis_t_4711_3 is the fourth clone made in process 4711.
    const QString name = QStringLiteral("lis_t_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter++);
    auto admin = Database::open(pgUrl());
    admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    // FILE_COPY copies the template's files directly instead of writing them through the WAL; the
    // copy needs no other session connected to the template.
    admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(name, templ));
    // Returns the connection URL and the bare name that TearDown later drops.
    return {withDatabaseName(pgUrl(), name), name};
}

void dropPgDatabase(const QString &name)
{
    // The name is empty when SetUp failed before cloning, so there is nothing to drop.
    if (name.isEmpty())
        return;
    // An autovacuum worker of the server may be on the fresh database; FORCE cannot end a backend of
    // another role, so a refused drop is tried again once that worker is gone.
    for (int attempt = 1;; ++attempt) {
        try {
            auto admin = Database::open(pgUrl());
            admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
            return;
        } catch (const DbError &e) {
            // Makes up to 10 attempts 200 ms apart, about 2 seconds in total, then records a
            // non-fatal failure and returns, so the rest of the teardown still runs.
            if (attempt >= 10) {
                ADD_FAILURE() << "could not drop test database " << name.toStdString() << ": " << e.what();
                return;
            }
            QThread::msleep(200);
        }
    }
}

} // namespace

Engine testEngine()
{
    // Any value other than exactly postgres, including an unset variable, selects SQLite.
    return qEnvironmentVariable("LIS_TEST_ENGINE") == u"postgres" ? Engine::PostgreSQL : Engine::SQLite;
}

void DbTest::SetUp()
{
    try {
        if (testEngine() == Engine::PostgreSQL) {
            // A failed ASSERT returns from SetUp, and gtest then skips the test body but still
            // runs TearDown, which finds m_dropName empty.
            ASSERT_FALSE(pgUrl().isEmpty()) << "LIS_TEST_PG_URL is not set: the PostgreSQL tests need the test cluster";
            auto [url, name] = freshPgDatabase(pgTemplate(withDemoData()));
            m_target = url;
            m_dropName = name;
        } else {
            // Each test gets its own copy named t0.db, t1.db and so on, numbered by the shared
            // counter.
            m_target = tempDir().filePath(QStringLiteral("t%1.db").arg(g_counter++));
            // QFile::copy does not overwrite an existing file, so anything left under this name is
            // removed first.
            QFile::remove(m_target);
            ASSERT_TRUE(QFile::copy(sqliteTemplate(withDemoData()), m_target));
            // Sets owner read and write so the copy is writable whatever permissions it came with.
            QFile(m_target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        // Any DbError thrown by templating, cloning or opening is reported as a single failure
        // message.
        m_db = Database::open(m_target);
    } catch (const DbError &e) {
        FAIL() << "test database: " << e.what();
    }
}

void DbTest::TearDown()
{
    // The connection is closed first, so the SQLite file is no longer in use and the PostgreSQL
    // database has no live session of this test.
    m_db.reset();
    if (testEngine() == Engine::PostgreSQL) {
        dropPgDatabase(m_dropName);
    } else if (!m_target.isEmpty()) {
        QFile::remove(m_target);
        // WAL mode leaves these side files next to the database file.
        QFile::remove(m_target + QStringLiteral("-wal"));
        QFile::remove(m_target + QStringLiteral("-shm"));
    }
}

std::unique_ptr<Database> DbTest::openSecond()
{
    // Each call opens a new, independent connection to this test's database, owned by the caller.
    return Database::open(m_target);
}

EmptyDatabase::EmptyDatabase()
{
    if (testEngine() == Engine::PostgreSQL) {
        // The lis_e_ prefix sets these apart from the per-test clones, and the shared counter
        // keeps their numbers unique.
        dropName = QStringLiteral("lis_e_%1_%2").arg(QCoreApplication::applicationPid()).arg(g_counter++);
        auto admin = Database::open(pgUrl());
        admin->exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dropName));
        // Uses the same creation options as the template but leaves the database empty, so
        // migrations can run against a bare database.
        admin->exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C'").arg(dropName));
        target = withDatabaseName(pgUrl(), dropName);
    } else {
        // Only a path is chosen here and any old file at it removed; nothing is created.
        target = tempDir().filePath(QStringLiteral("e%1.db").arg(g_counter++));
        QFile::remove(target);
    }
}

EmptyDatabase::~EmptyDatabase()
{
    // Drops the database or removes the file; an empty dropName makes the drop a no-op.
    if (testEngine() == Engine::PostgreSQL)
        dropPgDatabase(dropName);
    else
        QFile::remove(target);
}

std::unique_ptr<Database> EmptyDatabase::open()
{
    return Database::open(target);
}

} // namespace lis::test
