#include "data/Database.h"

#include "data/RowSet.h"
#include "data/SqlFunctions.h"
#include "data/StatementCache.h"

#include <libpq-fe.h>

#include <sqlite3.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>

namespace lis {

DbError::DbError(Kind kind, QString engineText, QString sql)
    : std::runtime_error(engineText.toStdString())
    , m_kind(kind)
    , m_engineText(std::move(engineText))
    , m_sql(std::move(sql))
{
}

// ---------------------------------------------------------------- Row

RowSet::~RowSet() = default;

void RowSet::Columns::add(const QString &name, QMetaType type)
{
    names << name;
    types.push_back(type);
}

void RowSet::Columns::finish()
{
    index.clear();
    index.reserve(names.size());
    // The first of two columns of one name wins, as a look-up by name finds it.
    for (qsizetype i = names.size() - 1; i >= 0; --i)
        index.insert(names.at(i).toUpper(), int(i));
}

int RowSet::Columns::position(const QString &column) const
{
    // Callers name columns in upper case; anything else is matched without regard to case.
    auto it = index.constFind(column);
    if (it == index.constEnd())
        it = index.constFind(column.toUpper());
    return it == index.constEnd() ? -1 : *it;
}

QString RowSet::text(int row, int column) const
{
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

std::shared_ptr<const RowSet::Columns> VariantRowSet::columnsOf(const QSqlRecord &record)
{
    auto columns = std::make_shared<Columns>();
    for (int i = 0; i < record.count(); ++i)
        columns->add(record.fieldName(i), record.field(i).metaType());
    columns->finish();
    return columns;
}

int VariantRowSet::append(const QSqlQuery &query)
{
    const int n = columnCount();
    for (int c = 0; c < n; ++c)
        m_values.push_back(query.value(c));
    return int(m_values.size()) / std::max(1, n) - 1;
}

int Row::position(const QString &column) const
{
    return m_set ? m_set->columns().position(column) : -1;
}

QVariant Row::value(const QString &column) const
{
    const int i = position(column);
    return i < 0 ? QVariant() : m_set->value(m_row, i);
}

QVariant Row::value(int index) const
{
    return m_set && index >= 0 && index < m_set->columnCount() ? m_set->value(m_row, index) : QVariant();
}

bool Row::isNull(const QString &column) const
{
    const int i = position(column);
    return i < 0 || m_set->isNull(m_row, i);
}

QString Row::text(const QString &column) const
{
    const int i = position(column);
    return i < 0 ? QString() : m_set->text(m_row, i);
}

QString Row::text(int index) const
{
    return m_set && index >= 0 && index < m_set->columnCount() ? m_set->text(m_row, index) : QString();
}

qint64 Row::integer(const QString &column, qint64 fallback) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return fallback;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (ok)
        return n;
    const double d = v.toDouble(&ok);
    return ok ? qint64(d) : fallback;
}

double Row::number(const QString &column, double fallback) const
{
    const QVariant v = value(column);
    if (v.isNull())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

int Row::count() const
{
    return m_set ? m_set->columnCount() : 0;
}

QString Row::columnName(int index) const
{
    return m_set && index >= 0 && index < m_set->columnCount() ? m_set->columns().names.at(index) : QString();
}

QMetaType Row::columnType(int index) const
{
    return m_set && index >= 0 && index < m_set->columnCount() ? m_set->columns().types[size_t(index)] : QMetaType();
}

// ---------------------------------------------------------------- errors

static DbError::Kind classify(const QSqlError &error, bool postgres)
{
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText() + u' ' + error.driverText();
    if (postgres) {
        if (code == u"23505")
            return DbError::Kind::UniqueViolation;
        if (code == u"23502")
            return DbError::Kind::NotNull;
        if (code == u"23503")
            return DbError::Kind::ForeignKey;
        if (code == u"40001" || code == u"40P01" || code == u"55P03")
            return DbError::Kind::Serialization;
        if (code.startsWith(u"08"))
            return DbError::Kind::Connection;
        if (text.contains(u"duplicate key value"))
            return DbError::Kind::UniqueViolation;
        if (error.type() == QSqlError::ConnectionError && code.isEmpty())
            return DbError::Kind::Connection;
        return DbError::Kind::Other;
    }
    if (text.contains(u"UNIQUE constraint failed") || code == u"2067" || code == u"1555")
        return DbError::Kind::UniqueViolation;
    if (text.contains(u"NOT NULL constraint failed") || code == u"1299")
        return DbError::Kind::NotNull;
    if (text.contains(u"FOREIGN KEY constraint failed") || code == u"787")
        return DbError::Kind::ForeignKey;
    if (code == u"5" || code == u"6" || text.contains(u"database is locked"))
        return DbError::Kind::Serialization;
    return DbError::Kind::Other;
}

void Database::fail(const QSqlError &error, const QString &sql) const
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    throw DbError(classify(error, isPostgres()), text, sql);
}

// ---------------------------------------------------------------- open

bool Database::isPostgresUrl(const QString &target)
{
    return target.startsWith(u"postgresql://", Qt::CaseInsensitive) || target.startsWith(u"postgres://", Qt::CaseInsensitive);
}

Database::Database(Engine engine, QString target, QString connectionName)
    : m_dialect(engine)
    , m_target(std::move(target))
    , m_connectionName(std::move(connectionName))
{
}

Database::~Database()
{
    // Kept statements belong to the connection: they go before it closes.
    if (m_statements) {
        try {
            m_statements->forget();
        } catch (...) {
        }
        m_statements.reset();
    }
    if (m_db.isValid()) {
        if (m_depth > 0 && m_db.isOpen()) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        m_db.close();
    }
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString Database::displayTarget() const
{
    return redactedTarget(m_target);
}

QString Database::redactedTarget(const QString &target)
{
    if (!isPostgresUrl(target))
        return target;
    // Works on the raw text, so that a URL QUrl cannot parse loses its password as well: everything
    // between the scheme's "//" and the last '@' before the path is the user information.
    const int start = target.indexOf(QStringLiteral("//")) + 2;
    int end = target.indexOf(u'/', start);
    if (end < 0)
        end = target.indexOf(u'?', start);
    if (end < 0)
        end = int(target.size());
    const int at = target.lastIndexOf(u'@', end - 1);
    if (at < start)
        return target;
    const int colon = target.indexOf(u':', start);
    if (colon < 0 || colon > at)
        return target;
    return target.left(colon) + target.mid(at);
}

// libpq's connection strings take a value in single quotes with backslash and quote escaped; the
// driver joins its connect options without quoting, so every value is quoted here.
static QString conninfoValue(const QString &value)
{
    QString v = value;
    v.replace(u'\\', QStringLiteral("\\\\"));
    v.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + v + u'\'';
}

std::unique_ptr<Database> Database::open(const QString &target, const OpenOptions &options)
{
    static QAtomicInt counter;
    const QString name
        = options.connectionName.isEmpty() ? QStringLiteral("lis-%1").arg(counter.fetchAndAddRelaxed(1)) : options.connectionName;
    const bool postgres = isPostgresUrl(target);
    std::unique_ptr<Database> db(new Database(postgres ? Engine::PostgreSQL : Engine::SQLite, target, name));

    if (postgres) {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw DbError(DbError::Kind::Connection, QStringLiteral("The PostgreSQL driver (QPSQL) is not installed."));
        const QUrl url(target, QUrl::StrictMode);
        if (!url.isValid()) {
            // QUrl's message quotes the whole source text, password included: keep only its reason.
            QString reason = url.errorString();
            const int cut = reason.indexOf(u';');
            if (cut >= 0)
                reason.truncate(cut);
            throw DbError(
                DbError::Kind::Connection, QStringLiteral("Not a valid PostgreSQL URL (%1): %2").arg(reason, redactedTarget(target)));
        }
        db->m_db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!url.host().isEmpty())
            db->m_db.setHostName(url.host());
        if (url.port() > 0)
            db->m_db.setPort(url.port());
        if (!url.userName().isEmpty())
            db->m_db.setUserName(url.userName());
        if (!url.password().isEmpty())
            db->m_db.setPassword(url.password());
        QString dbname = url.path();
        if (dbname.startsWith(u'/'))
            dbname.remove(0, 1);
        if (!dbname.isEmpty())
            db->m_db.setDatabaseName(dbname);
        QStringList opts;
        const QUrlQuery query(url);
        bool hasAppName = false;
        for (const auto &item : query.queryItems(QUrl::FullyDecoded)) {
            // libpq keywords only; a value cannot smuggle another keyword in through ';'
            static const QStringList allowed = { QStringLiteral("sslmode"), QStringLiteral("service"), QStringLiteral("connect_timeout"),
                QStringLiteral("application_name"), QStringLiteral("sslrootcert"), QStringLiteral("sslcert"), QStringLiteral("sslkey"),
                QStringLiteral("passfile"), QStringLiteral("options"), QStringLiteral("target_session_attrs") };
            if (!allowed.contains(item.first))
                throw DbError(DbError::Kind::Connection, QStringLiteral("Unknown connection option in URL: %1").arg(item.first));
            if (item.second.contains(u';'))
                throw DbError(DbError::Kind::Connection, QStringLiteral("Bad value for connection option %1").arg(item.first));
            if (item.first == u"application_name")
                hasAppName = true;
            opts << item.first + u'=' + conninfoValue(item.second);
        }
        if (!hasAppName)
            opts << QStringLiteral("application_name=lis");
        if (!query.hasQueryItem(QStringLiteral("connect_timeout")))
            opts << QStringLiteral("connect_timeout=10");
        db->m_db.setConnectOptions(opts.join(u';'));
        if (!db->m_db.open())
            throw DbError(DbError::Kind::Connection,
                db->m_db.lastError().databaseText().trimmed().isEmpty() ? db->m_db.lastError().text()
                                                                        : db->m_db.lastError().databaseText().trimmed());
        db->m_statements = StatementCache::create(*db);
        db->exec(QStringLiteral("SET client_min_messages TO warning"));
        db->exec(QStringLiteral("SET standard_conforming_strings TO on"));
    } else {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
            throw DbError(DbError::Kind::Connection, QStringLiteral("The SQLite driver (QSQLITE) is not installed."));
        if (target != u":memory:") {
            const QFileInfo info(target);
            if (!info.exists() && !options.create)
                throw DbError(DbError::Kind::Connection, QStringLiteral("Database file does not exist: %1").arg(target));
            if (info.exists() && !info.isFile())
                throw DbError(DbError::Kind::Connection, QStringLiteral("Not a database file: %1").arg(target));
            if (!info.exists() && !info.absoluteDir().exists())
                throw DbError(DbError::Kind::Connection, QStringLiteral("Folder does not exist: %1").arg(info.absolutePath()));
        }
        db->m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db->m_db.setDatabaseName(target);
        db->m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db->m_db.open())
            throw DbError(DbError::Kind::Connection, db->m_db.lastError().text());
        // A file that is not a database is only noticed at the first statement.
        try {
            db->scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const DbError &e) {
            throw DbError(DbError::Kind::Connection, e.engineText());
        }
        installSqliteFunctions(*db);
        db->m_statements = StatementCache::create(*db);
        db->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Rollback journal, not WAL: SQLite's locks are POSIX record locks, which the kernel drops
        // for the whole process when any other descriptor of the same file is closed (a file
        // dialog or a mime-type probe reading the database folder does exactly that). A WAL
        // connection holds its lock for its whole life, so losing it lets another process delete
        // the live -wal/-shm files; a rollback journal holds locks only inside a transaction.
        if (target != u":memory:")
            db->scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
        db->exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // 64 MB of page cache instead of SQLite's 2 MB: a day's load or a year's statistics touch
        // far more index pages than that, and every page evicted mid-transaction is written twice.
        db->exec(QStringLiteral("PRAGMA cache_size = -65536"));
    }
    return db;
}

// ---------------------------------------------------------------- statements

QSqlQuery Database::prepare(const QString &sql)
{
    sendHeldBack();
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        fail(q.lastError(), sql);
    return q;
}

void Database::bindAll(QSqlQuery &query, const Params &params)
{
    for (int i = 0; i < params.size(); ++i)
        query.bindValue(i, params.at(i));
}

QSqlQuery Database::run(const QString &sql, const Params &params)
{
    sendHeldBack();
    if (params.isEmpty()) {
        // Fixed text without values: run directly (PostgreSQL cannot prepare SET, BEGIN, DDL...).
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!q.exec(sql))
            fail(q.lastError(), sql);
        return q;
    }
    QSqlQuery q = prepare(sql);
    bindAll(q, params);
    if (!q.exec())
        fail(q.lastError(), sql);
    return q;
}

int Database::query(const QString &sql, const Params &params, const std::function<bool(const Row &)> &sink)
{
    if (m_statements) {
        // Reads take the engine's own path with or without values: one round trip, rows read in
        // place. Other statements without values (transaction control, DDL, settings) stay on the
        // driver's.
        if (!params.isEmpty() || readsOnly(sql)) {
            if (const auto affected = m_statements->run(sql, params, sink, m_heldBack))
                return *affected;
        } else if (changesSchema(sql)) {
            m_statements->forget();
        }
    }
    QSqlQuery q = run(sql, params);
    const int affected = q.numRowsAffected();
    if (sink && q.next()) {
        const auto set = std::make_shared<VariantRowSet>(VariantRowSet::columnsOf(q.record()));
        do {
            // Rows the sink did not keep make room for the next ones.
            if (set.use_count() == 1)
                set->clear();
            if (!sink(Row(set, set->append(q))))
                break;
        } while (q.next());
    }
    return affected;
}

int Database::exec(const QString &sql, const Params &params)
{
    return query(sql, params, {});
}

void Database::execScript(const QString &script)
{
    sendHeldBack();
    if (m_statements)
        m_statements->forget();
    // Fixed DDL only: split at ';' that end a line.
    const QStringList parts = script.split(QStringLiteral(";\n"));
    for (QString stmt : parts) {
        stmt = stmt.trimmed();
        if (stmt.endsWith(u';'))
            stmt.chop(1);
        if (stmt.isEmpty())
            continue;
        QSqlQuery q(m_db);
        if (!q.exec(stmt))
            fail(q.lastError(), stmt);
    }
}

std::vector<Row> Database::rows(const QString &sql, const Params &params)
{
    std::vector<Row> out;
    query(sql, params, [&](const Row &r) {
        out.push_back(r);
        return true;
    });
    return out;
}

std::optional<Row> Database::firstRow(const QString &sql, const Params &params)
{
    std::optional<Row> out;
    query(sql, params, [&](const Row &r) {
        out = r;
        return false;
    });
    return out;
}

QVariant Database::scalar(const QString &sql, const Params &params)
{
    QVariant out;
    query(sql, params, [&](const Row &r) {
        out = r.value(0);
        return false;
    });
    return out;
}

QString Database::scalarText(const QString &sql, const Params &params, const QString &whenNone)
{
    std::optional<QString> out;
    query(sql, params, [&](const Row &r) {
        const QVariant v = r.value(0);
        out = v.isNull() ? QString() : v.toString();
        return false;
    });
    return out ? *out : whenNone;
}

void Database::forEach(const QString &sql, const Params &params, const std::function<void(const Row &)> &fn)
{
    query(sql, params, [&](const Row &r) {
        fn(r);
        return true;
    });
}

Statement::Statement(Database &db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{
}

int Statement::exec(const Params &params)
{
    // Through the kept statements: compiled once on SQLite, and on PostgreSQL one round trip a run
    // without a PREPARE before and a DEALLOCATE after.
    return m_db.exec(m_sql, params);
}

void Statement::select(const Params &params)
{
    QSqlQuery &q = query();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec())
        m_db.fail(q.lastError(), m_sql);
}

bool Statement::next()
{
    return m_query && m_query->next();
}

Row Statement::row() const
{
    if (!m_query)
        return {};
    const auto set = std::make_shared<VariantRowSet>(VariantRowSet::columnsOf(m_query->record()));
    return Row(set, set->append(*m_query));
}

QSqlQuery &Statement::query()
{
    if (!m_query)
        m_query = m_db.prepare(m_sql);
    return *m_query;
}

// ---------------------------------------------------------------- sequences

static const char *const kSequenceTable = "XT_SEQUENCE";

qint64 Database::nextval(const QString &sequence)
{
    const QString name = sequence.trimmed().toUpper();
    if (isPostgres()) {
        const QVariant v = scalar(QStringLiteral("SELECT nextval(CAST(? AS regclass))"), { name.toLower() });
        return v.toLongLong();
    }
    const QVariant v
        = scalar(QStringLiteral("UPDATE XT_SEQUENCE SET VALUE0 = VALUE0 + STEP00 WHERE NAME00 = ? RETURNING VALUE0"), { name });
    if (v.isNull())
        throw DbError(DbError::Kind::Other, QStringLiteral("sequence \"%1\" does not exist").arg(name));
    return v.toLongLong();
}

qint64 Database::reserve(const QString &sequence, qint64 count)
{
    const QString name = sequence.trimmed().toUpper();
    if (isPostgres())
        throw DbError(DbError::Kind::Other, QStringLiteral("sequence \"%1\": PostgreSQL takes values row by row").arg(name));
    const QVariant v
        = scalar(QStringLiteral("UPDATE XT_SEQUENCE SET VALUE0 = VALUE0 + ? WHERE NAME00 = ? RETURNING VALUE0"), { count, name });
    if (v.isNull())
        throw DbError(DbError::Kind::Other, QStringLiteral("sequence \"%1\" does not exist").arg(name));
    return v.toLongLong() - count + 1;
}

void Database::createSequence(const QString &sequence, qint64 start)
{
    const QString name = sequence.trimmed().toUpper();
    // Sequence names come from our own schema definition, never from a user; still refuse anything
    // that is not a plain identifier because PostgreSQL's DDL cannot take it as a parameter.
    for (QChar c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_')
            throw DbError(DbError::Kind::Other, QStringLiteral("bad sequence name: %1").arg(name));
    if (isPostgres()) {
        exec(QStringLiteral("CREATE SEQUENCE IF NOT EXISTS %1 START WITH %2").arg(name).arg(start));
        return;
    }
    exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS XT_SEQUENCE (NAME00 TEXT PRIMARY KEY, VALUE0 INTEGER NOT NULL, STEP00 INTEGER NOT NULL DEFAULT 1)"));
    exec(QStringLiteral("INSERT INTO XT_SEQUENCE (NAME00, VALUE0, STEP00) VALUES (?, ?, 1) ON CONFLICT (NAME00) DO NOTHING"),
        { name, start - 1 });
}

bool Database::sequenceExists(const QString &sequence)
{
    const QString name = sequence.trimmed().toUpper();
    if (isPostgres())
        return scalar(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE c.relkind = 'S' AND c.relname = ? AND n.nspname = current_schema()"),
            { name.toLower() })
            .isValid();
    if (!tableExists(QString::fromLatin1(kSequenceTable)))
        return false;
    return scalar(QStringLiteral("SELECT 1 FROM XT_SEQUENCE WHERE NAME00 = ?"), { name }).isValid();
}

std::vector<QString> Database::sequences()
{
    std::vector<QString> out;
    if (isPostgres()) {
        forEach(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                               "WHERE c.relkind = 'S' AND n.nspname = current_schema() ORDER BY c.relname"),
            {}, [&](const Row &r) { out.push_back(r.value(0).toString().toUpper()); });
        return out;
    }
    if (!tableExists(QString::fromLatin1(kSequenceTable)))
        return out;
    forEach(
        QStringLiteral("SELECT NAME00 FROM XT_SEQUENCE ORDER BY NAME00"), {}, [&](const Row &r) { out.push_back(r.value(0).toString()); });
    return out;
}

void Database::advanceSequence(const QString &sequence, qint64 atLeast)
{
    const QString name = sequence.trimmed().toUpper();
    if (isPostgres()) {
        scalar(QStringLiteral("SELECT setval(CAST(? AS regclass), GREATEST(?, (SELECT last_value FROM %1)))").arg(name),
            { name.toLower(), atLeast });
        return;
    }
    exec(QStringLiteral("UPDATE XT_SEQUENCE SET VALUE0 = MAX(VALUE0, ?) WHERE NAME00 = ?"), { atLeast, name });
}

// ---------------------------------------------------------------- clock

QDateTime Database::serverNow()
{
    if (m_pinnedNow)
        return *m_pinnedNow;
    const QString text = isPostgres() ? scalarText(QStringLiteral("SELECT to_char(clock_timestamp(), 'YYYYMMDDHH24MISS')"))
                                      // An embedded database runs on this machine: its clock is the server's.
                                      : QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    return QDateTime::fromString(text, QStringLiteral("yyyyMMddHHmmss"));
}

QString Database::serverDate()
{
    return serverNow().toString(QStringLiteral("yyyyMMdd"));
}

QString Database::serverTime()
{
    return serverNow().toString(QStringLiteral("HH:mm:ss"));
}

// ---------------------------------------------------------------- transactions

void Database::begin()
{
    const QString text = m_depth == 0 ? (isPostgres() ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"))
                                      : QStringLiteral("SAVEPOINT lis_sp%1").arg(m_depth);
    if (holdsBack())
        m_heldBack.push_back(text); // sent with the next statement
    else
        exec(text);
    ++m_depth;
}

// PostgreSQL: whether the BEGIN or SAVEPOINT of `depth` is still held back, i.e. nothing ran since it
// was opened; when so it is dropped with whatever was held back after it.
static bool dropUnsent(std::vector<QString> &heldBack, int depth)
{
    const QString opening = depth == 0 ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT lis_sp%1").arg(depth);
    const auto it = std::find(heldBack.begin(), heldBack.end(), opening);
    if (it == heldBack.end())
        return false;
    heldBack.erase(it, heldBack.end());
    return true;
}

void Database::commit()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (holdsBack()) {
        if (dropUnsent(m_heldBack, m_depth))
            return;
        if (m_depth > 0) {
            m_heldBack.push_back(QStringLiteral("RELEASE SAVEPOINT lis_sp%1").arg(m_depth));
            return;
        }
        m_heldBack.clear(); // only releases, which the commit makes
        exec(QStringLiteral("COMMIT"));
        return;
    }
    if (m_depth == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT lis_sp%1").arg(m_depth));
}

void Database::rollback()
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (holdsBack()) {
        if (dropUnsent(m_heldBack, m_depth))
            return;
        // Releases held back inside what is rolled back go with it.
        m_heldBack.clear();
    }
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT lis_sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE SAVEPOINT lis_sp%1").arg(m_depth));
    }
}

void Database::sendHeldBack()
{
    if (m_heldBack.empty())
        return;
    const std::vector<QString> texts = std::move(m_heldBack);
    m_heldBack.clear();
    for (const QString &text : texts) {
        QSqlQuery q(m_db);
        if (!q.exec(text))
            fail(q.lastError(), text);
    }
}

Transaction::Transaction(Database &db)
    : m_db(db)
{
    m_db.begin();
}

Transaction::~Transaction()
{
    if (m_open) {
        try {
            m_db.rollback();
        } catch (...) {
            // The connection is gone; nothing was committed, which is what leaving uncommitted means.
        }
    }
}

void Transaction::commit()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.commit();
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_db.rollback();
}

// ---------------------------------------------------------------- statistics

void Database::refreshStatistics(Statistics scope)
{
    if (!isPostgres()) {
        // Statistics from a sample of each index, as SQLite advises: the plans need the shape of the
        // data, not a count of every row, and a full ANALYZE of a year's database reads all of it.
        exec(QStringLiteral("PRAGMA analysis_limit = 1000"));
        exec(scope == Statistics::AfterLoad ? QStringLiteral("ANALYZE") : QStringLiteral("PRAGMA optimize"));
        return;
    }
    // Only this schema's own tables: a bare ANALYZE walks the whole database and warns about every
    // table this account does not own. The names come from the catalogue, quoted by the server.
    const QString staleOnly = scope == Statistics::Housekeeping
        ? QStringLiteral(" AND (COALESCE(s.last_analyze, s.last_autoanalyze) IS NULL "
                         "OR s.n_mod_since_analyze > 50 + s.n_live_tup / 10)")
        : QString();
    const QString tables = scalarText(QStringLiteral("SELECT string_agg(quote_ident(s.relname), ', ') FROM pg_stat_user_tables s "
                                                     "JOIN pg_class c ON c.oid = s.relid "
                                                     "WHERE s.schemaname = current_schema() AND pg_has_role(c.relowner, 'USAGE')")
            + staleOnly,
        {}, QString());
    if (!tables.isEmpty())
        exec(QStringLiteral("ANALYZE ") + tables);
}

// ---------------------------------------------------------------- catalogue

// The tables and views of this schema, read from the system catalogue itself: the
// information_schema views that say the same check every row's privileges and cost a query on a
// year's database ten times as much.
const QString kPostgresOwnRelations = QStringLiteral("WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'f', 'p')");

bool Database::tableExists(const QString &table)
{
    if (isPostgres())
        return scalar(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace ") + kPostgresOwnRelations
                + QStringLiteral(" AND c.relname = ?"),
            { table.toLower() })
            .isValid();
    return scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') AND upper(name) = ?"), { table.toUpper() })
        .isValid();
}

std::vector<QString> Database::columnsOf(const QString &table)
{
    std::vector<QString> out;
    if (isPostgres()) {
        forEach(QStringLiteral("SELECT a.attname FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
                               "JOIN pg_namespace n ON n.oid = c.relnamespace ")
                + kPostgresOwnRelations + QStringLiteral(" AND c.relname = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
            { table.toLower() }, [&](const Row &r) { out.push_back(r.value(0).toString().toUpper()); });
    } else {
        forEach(QStringLiteral("SELECT name FROM pragma_table_info(?)"), { table.toUpper() },
            [&](const Row &r) { out.push_back(r.value(0).toString().toUpper()); });
    }
    return out;
}

std::vector<QString> Database::tables()
{
    std::vector<QString> out;
    if (isPostgres())
        forEach(QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace ") + kPostgresOwnRelations
                + QStringLiteral(" ORDER BY c.relname"),
            {}, [&](const Row &r) { out.push_back(r.value(0).toString().toUpper()); });
    else
        forEach(
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
            {}, [&](const Row &r) { out.push_back(r.value(0).toString().toUpper()); });
    return out;
}

Database::SessionInfo Database::sessionInfo()
{
    SessionInfo info;
    if (isPostgres()) {
        if (auto r = firstRow(QStringLiteral("SELECT pid, to_char(backend_start, 'YYYYMMDDHH24MISS') AS started, application_name "
                                             "FROM pg_stat_activity WHERE pid = pg_backend_pid()"))) {
            info.id = r->text(QStringLiteral("pid"));
            info.serial = r->text(QStringLiteral("started"));
            info.program = r->text(QStringLiteral("application_name"));
        } else {
            info.id = scalarText(QStringLiteral("SELECT pg_backend_pid()"));
        }
        return info;
    }
    static const QString started = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    info.id = QString::number(QCoreApplication::applicationPid());
    info.serial = started;
    info.program = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("lis") : QCoreApplication::applicationName();
    return info;
}

} // namespace lis

namespace lis {

pg_conn *Database::postgresHandle()
{
    // The caller works on the connection itself (COPY), past this layer: the transaction it runs in
    // is opened first, and from now on every transaction step is sent as it is taken, so that the
    // caller's later work never runs outside the transaction or savepoint it is meant to be in.
    sendHeldBack();
    if (isPostgres())
        m_nativeUse = true;
    return driverPostgresHandle();
}

pg_conn *Database::driverPostgresHandle()
{
    if (!isPostgres())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    // The driver declares the handle under libpq's struct name or its typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

int Database::keptStatements() const
{
    return m_statements ? m_statements->kept() : 0;
}

sqlite3 *Database::sqliteHandle()
{
    if (isPostgres())
        return nullptr;
    const QVariant handle = m_db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace lis
