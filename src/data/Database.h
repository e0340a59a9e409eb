#pragma once

#include "data/DbError.h"
#include "data/Dialect.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace lis {

using Params = QVariantList;

class RowSet;

// One row of a result, read by column name. Names are matched case-insensitively, because
// PostgreSQL reports the upper-case names of our schema in lower case. The rows of one result share
// their storage, filled straight from the engine (SQLite's column values, libpq's result); a value
// becomes a QVariant or a QString only when it is read, so a caller pays for the columns it reads.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const RowSet> set, int row)
        : m_set(std::move(set))
        , m_row(row)
    {
    }

    bool has(const QString &column) const { return position(column) >= 0; }
    QVariant value(const QString &column) const;
    QVariant value(int index) const;
    // The column's position, or -1: a loop over many rows finds its columns once and reads them by
    // position.
    int indexOf(const QString &column) const { return position(column); }
    bool isNull(const QString &column) const;
    // Text with NULL as "" (most columns of this schema are text).
    QString text(const QString &column) const;
    QString text(int index) const;
    qint64 integer(const QString &column, qint64 fallback = 0) const;
    double number(const QString &column, double fallback = 0) const;
    int count() const;
    QString columnName(int index) const;
    // The column's type as the engine declares it (also for a NULL value).
    QMetaType columnType(int index) const;

private:
    int position(const QString &column) const;

    std::shared_ptr<const RowSet> m_set;
    int m_row = 0;
};

// A statement for repeated execution (loops). Bind and run with exec().
class Statement {
public:
    Statement(class Database &db, const QString &sql);
    // Runs with the given positional values; returns the number of rows affected.
    int exec(const Params &params = {});
    // Runs a SELECT through the driver and steps through the rows.
    void select(const Params &params = {});
    bool next();
    Row row() const;
    // The driver's query, prepared at its first use.
    QSqlQuery &query();

private:
    class Database &m_db;
    QString m_sql;
    std::optional<QSqlQuery> m_query;
};

struct OpenOptions {
    bool create = true; // SQLite: create the file when it is missing
    QString connectionName; // defaults to a unique name
};

// The one connection of a workstation. Every statement uses bound parameters: values never
// become part of the SQL text. Failures throw DbError carrying the engine's own message.
class Database {
public:
    // target: a SQLite file path, ":memory:", or a postgresql:// URL
    // (postgresql://user:password@host:port/dbname?sslmode=...; libpq's service and password
    // files and PG* environment variables are honoured where the URL leaves a part out).
    static std::unique_ptr<Database> open(const QString &target, const OpenOptions &options = {});
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    static bool isPostgresUrl(const QString &target);

    Engine engine() const { return m_dialect.engine(); }
    const Dialect &dialect() const { return m_dialect; }
    bool isPostgres() const { return m_dialect.isPostgres(); }
    const QString &target() const { return m_target; }
    // Target for messages and logs: a PostgreSQL URL without its password.
    QString displayTarget() const;
    // The same for any target text, parsable or not.
    static QString redactedTarget(const QString &target);

    // Runs one statement; returns rows affected.
    int exec(const QString &sql, const Params &params = {});
    // Runs statements of a script one by one (no parameters; used for fixed DDL only).
    void execScript(const QString &script);
    std::vector<Row> rows(const QString &sql, const Params &params = {});
    std::optional<Row> firstRow(const QString &sql, const Params &params = {});
    // First column of the first row; a null QVariant when there is no row.
    QVariant scalar(const QString &sql, const Params &params = {});
    // First column of the first row as text; `whenNone` ("0" as the shell's routine has it) when no row.
    QString scalarText(const QString &sql, const Params &params = {}, const QString &whenNone = QStringLiteral("0"));
    void forEach(const QString &sql, const Params &params, const std::function<void(const Row &)> &fn);

    // Next value of a named sequence (SEQ_..., SQ_...). Native sequence on PostgreSQL, the
    // XT_SEQUENCE table on SQLite. Not undone by a rollback on PostgreSQL.
    qint64 nextval(const QString &sequence);
    // SQLite: reserves the next `count` values of a sequence as one block in one update of
    // XT_SEQUENCE and returns the first; the block is first .. first + count - 1. PostgreSQL's
    // sequences hand out values one at a time, so there a statement numbering many rows calls
    // nextval per row instead, and this throws.
    qint64 reserve(const QString &sequence, qint64 count);
    void createSequence(const QString &sequence, qint64 start = 1);
    bool sequenceExists(const QString &sequence);
    std::vector<QString> sequences();
    // Makes sure the next value is above `atLeast` (after bulk loads with explicit ids).
    void advanceSequence(const QString &sequence, qint64 atLeast);

    // The database server's clock. Tests pin it so that dates are repeatable.
    QDateTime serverNow();
    QString serverDate(); // YYYYMMDD
    QString serverTime(); // HH:MM:SS
    void pinServerNow(std::optional<QDateTime> when) { m_pinnedNow = std::move(when); }
    bool isServerNowPinned() const { return m_pinnedNow.has_value(); }

    // Transactions; use the Transaction guard rather than these. On PostgreSQL, BEGIN, SAVEPOINT and
    // RELEASE wait for the next statement and travel with it in one round trip; a savepoint nothing
    // ran in is never sent (not on a connection handed out through postgresHandle()).
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }

    // Planner statistics. AfterLoad gathers them for every table of the schema (after init,
    // migrate and bulk loads); Housekeeping refreshes only tables that changed much since their
    // last statistics (SQLite's PRAGMA optimize; on PostgreSQL the tables whose modifications
    // since the last ANALYZE exceed a tenth of their rows, as autovacuum would).
    enum class Statistics { AfterLoad, Housekeeping };
    void refreshStatistics(Statistics scope);

    bool tableExists(const QString &table);
    std::vector<QString> columnsOf(const QString &table); // upper-case names
    std::vector<QString> tables(); // upper-case names of tables and views

    // Identification of this session on the server (backend pid and start on PostgreSQL;
    // the client process on SQLite).
    struct SessionInfo {
        QString id; // backend pid or process id
        QString serial; // backend start time or process start
        QString program; // application name of the session
    };
    SessionInfo sessionInfo();

    QSqlDatabase &connection() { return m_db; }
    // The engine's own connection handle, for the native paths (SQL functions, bulk loads);
    // null on the other engine.
    ::sqlite3 *sqliteHandle();
    ::pg_conn *postgresHandle(); // with the transaction control held back sent first
    // The same connection left as it is (transaction control may still be held back): for
    // statements run beside the program's own between its transactions, never inside one.
    ::pg_conn *driverPostgresHandle();
    // Statements with values compiled and kept for their next run (see StatementCache).
    int keptStatements() const;
    QSqlQuery prepare(const QString &sql);
    [[noreturn]] void fail(const QSqlError &error, const QString &sql) const;

private:
    Database(Engine engine, QString target, QString connectionName);
    // Sends the transaction control held back, one statement at a time.
    void sendHeldBack();
    void bindAll(QSqlQuery &query, const Params &params);
    QSqlQuery run(const QString &sql, const Params &params);
    // Runs a statement through the kept statements when it carries values, else through the
    // driver; each row goes to the sink until it declines. Returns the rows affected.
    int query(const QString &sql, const Params &params, const std::function<bool(const Row &)> &sink);

    QSqlDatabase m_db;
    Dialect m_dialect;
    QString m_target;
    QString m_connectionName;
    int m_depth = 0;
    std::optional<QDateTime> m_pinnedNow;
    std::unique_ptr<class StatementCache> m_statements;
    std::vector<QString> m_heldBack; // PostgreSQL: BEGIN, SAVEPOINT, RELEASE not sent yet
    bool m_nativeUse = false; // the connection was handed out (postgresHandle): nothing is held back
    bool holdsBack() const { return isPostgres() && !m_nativeUse; }
};

// PostgreSQL: the condition on pg_class c joined to pg_namespace n that keeps this schema's own
// tables and views ("WHERE ..."), for catalogue reads.
extern const QString kPostgresOwnRelations;

// Explicit commit; when the guard leaves scope uncommitted, its work is rolled back.
// Guards nest: an inner guard is a savepoint inside the outer transaction.
class Transaction {
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();
    void rollback();

private:
    Database &m_db;
    bool m_open = true;
};

} // namespace lis
