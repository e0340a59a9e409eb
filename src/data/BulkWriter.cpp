#include "data/BulkWriter.h"

#include "data/Database.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QLocale>
#include <QSqlDriver>

namespace lis {

namespace {

QString insertSql(const QString &table, const std::vector<BulkWriter::Column> &columns)
{
    QStringList names, marks;
    for (const auto &c : columns) {
        names << c.name;
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(u','), marks.join(u','));
}

bool isNullFor(const QVariant &value, ColumnType type)
{
    if (value.isNull())
        return true;
    // A null text or byte array is NULL, as the driver binds it; an empty one is a value.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return true;
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        return true;
    // An empty text means "no value" for a number, as the rest of the data layer reads it.
    return type != ColumnType::Text && type != ColumnType::Blob && value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

// ---------------------------------------------------------------- SQLite

DbError::Kind sqliteKind(int extended)
{
    switch (extended) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return DbError::Kind::UniqueViolation;
    case SQLITE_CONSTRAINT_NOTNULL:
        return DbError::Kind::NotNull;
    case SQLITE_CONSTRAINT_FOREIGNKEY:
        return DbError::Kind::ForeignKey;
    default:
        break;
    }
    const int primary = extended & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? DbError::Kind::Serialization : DbError::Kind::Other;
}

class SqliteBulkWriter final : public BulkWriter {
public:
    SqliteBulkWriter(Database &db, QString table, std::vector<Column> columns)
        : BulkWriter(db, std::move(table), std::move(columns))
        , m_sql(insertSql(m_table, m_columns))
    {
        m_handle = db.sqliteHandle();
        if (!m_handle)
            throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no SQLite connection"), m_sql);
        const QByteArray sql = m_sql.toUtf8();
        if (sqlite3_prepare_v3(m_handle, sql.constData(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteBulkWriter() override { sqlite3_finalize(m_stmt); }

    void flush() override { }

protected:
    void addRow(const QVariantList &values) override
    {
        for (int i = 0; i < int(m_columns.size()); ++i) {
            const QVariant &v = values.at(i);
            const ColumnType type = m_columns[size_t(i)].type;
            int rc = SQLITE_OK;
            if (isNullFor(v, type)) {
                rc = sqlite3_bind_null(m_stmt, i + 1);
            } else {
                switch (type) {
                case ColumnType::Text: {
                    const QByteArray text = v.toString().toUtf8();
                    rc = sqlite3_bind_text(m_stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
                    break;
                }
                case ColumnType::Integer:
                    rc = sqlite3_bind_int64(m_stmt, i + 1, v.toLongLong());
                    break;
                case ColumnType::Number:
                case ColumnType::Real:
                    rc = sqlite3_bind_double(m_stmt, i + 1, v.toDouble());
                    break;
                case ColumnType::Blob: {
                    const QByteArray bytes = v.toByteArray();
                    rc = sqlite3_bind_blob(m_stmt, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (rc != SQLITE_OK)
                fail();
        }
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        if (rc != SQLITE_DONE)
            fail(rc);
    }

private:
    [[noreturn]] void fail(int rc = 0)
    {
        const int extended = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        sqlite3_clear_bindings(m_stmt);
        throw DbError(sqliteKind(rc ? extended : extended), message, m_sql);
    }

    QString m_sql;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// ---------------------------------------------------------------- PostgreSQL

DbError::Kind postgresKind(const QByteArray &state)
{
    if (state == "23505")
        return DbError::Kind::UniqueViolation;
    if (state == "23502")
        return DbError::Kind::NotNull;
    if (state == "23503")
        return DbError::Kind::ForeignKey;
    if (state == "40001" || state == "40P01" || state == "55P03")
        return DbError::Kind::Serialization;
    if (state.startsWith("08"))
        return DbError::Kind::Connection;
    return DbError::Kind::Other;
}

PGconn *pgConnection(Database &db)
{
    const QVariant handle = db.connection().driver()->handle();
    // The driver declares the handle under libpq's struct name or its typedef.
    if (!handle.isValid() || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

// Text format of COPY: columns split by tabs, rows by newlines, \N for NULL, and a backslash
// escaping the characters that would otherwise end a value.
void appendCopyText(QByteArray &out, const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

class PostgresBulkWriter final : public BulkWriter {
public:
    PostgresBulkWriter(Database &db, QString table, std::vector<Column> columns)
        : BulkWriter(db, std::move(table), std::move(columns))
    {
        m_conn = pgConnection(db);
        QStringList names;
        for (const auto &c : m_columns)
            names << c.name;
        m_sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_table, names.join(u','));
        if (!m_conn)
            throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no PostgreSQL connection"), m_sql);
        m_buffer.reserve(kFlushBytes + 64 * 1024);
    }
    ~PostgresBulkWriter() override = default;

    void flush() override
    {
        if (m_buffer.isEmpty())
            return;
        const QByteArray sql = m_sql.toUtf8();
        PGresult *start = PQexec(m_conn, sql.constData());
        if (PQresultStatus(start) != PGRES_COPY_IN) {
            m_buffer.clear();
            fail(start);
        }
        PQclear(start);
        bool sent = PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) == 1;
        m_buffer.clear();
        sent = PQputCopyEnd(m_conn, sent ? nullptr : "the client could not send the rows") == 1 && sent;
        PGresult *end = PQgetResult(m_conn);
        const bool ok = end && PQresultStatus(end) == PGRES_COMMAND_OK;
        if (!ok) {
            drain();
            fail(end);
        }
        PQclear(end);
        drain();
        if (!sent)
            throw DbError(DbError::Kind::Connection, QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), m_sql);
    }

protected:
    void addRow(const QVariantList &values) override
    {
        for (int i = 0; i < int(m_columns.size()); ++i) {
            if (i > 0)
                m_buffer += '\t';
            const QVariant &v = values.at(i);
            const ColumnType type = m_columns[size_t(i)].type;
            if (isNullFor(v, type)) {
                m_buffer += "\\N";
                continue;
            }
            switch (type) {
            case ColumnType::Text:
                appendCopyText(m_buffer, v.toString());
                break;
            case ColumnType::Integer:
                m_buffer += QByteArray::number(v.toLongLong());
                break;
            case ColumnType::Number:
            case ColumnType::Real:
                m_buffer += QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                break;
            case ColumnType::Blob:
                // bytea's hex input form; the backslash itself is escaped for COPY.
                m_buffer += "\\\\x" + v.toByteArray().toHex();
                break;
            }
        }
        m_buffer += '\n';
        if (m_buffer.size() >= kFlushBytes)
            flush();
    }

private:
    static constexpr qsizetype kFlushBytes = 4 * 1024 * 1024;

    void drain()
    {
        while (PGresult *r = PQgetResult(m_conn))
            PQclear(r);
    }

    [[noreturn]] void fail(PGresult *result)
    {
        const QByteArray state = result ? QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)) : QByteArray();
        QString message = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (result)
            PQclear(result);
        drain();
        throw DbError(postgresKind(state), message, m_sql);
    }

    PGconn *m_conn = nullptr;
    QString m_sql;
    QByteArray m_buffer;
};

} // namespace

BulkWriter::BulkWriter(Database &db, QString table, std::vector<Column> columns)
    : m_db(db)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
    if (m_columns.empty())
        throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no columns for %1").arg(m_table));
}

BulkWriter::~BulkWriter() = default;

std::unique_ptr<BulkWriter> BulkWriter::create(Database &db, const QString &table, std::vector<Column> columns)
{
    if (db.isPostgres())
        return std::make_unique<PostgresBulkWriter>(db, table, std::move(columns));
    return std::make_unique<SqliteBulkWriter>(db, table, std::move(columns));
}

void BulkWriter::add(const QVariantList &values)
{
    if (values.size() != qsizetype(m_columns.size()))
        throw DbError(DbError::Kind::Other,
            QStringLiteral("bulk writer: %1 values for %2 columns of %3").arg(values.size()).arg(m_columns.size()).arg(m_table));
    addRow(values);
    ++m_rows;
}

} // namespace lis
