#include "data/BulkWriter.h"

#include "data/Database.h"
#include "data/StatementCache.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QLocale>

#include <QSqlDriver>
#include <QStringEncoder>
#include <algorithm>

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

// The text a variant holds, read in place (the loads hand over texts for most values).
const QString *heldText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? static_cast<const QString *>(value.constData()) : nullptr;
}

bool isNullFor(const QVariant &value, ColumnType type)
{
    if (value.isNull())
        return true;
    // A null text or byte array is NULL, as the driver binds it; an empty one is a value.
    if (const QString *text = heldText(value)) {
        if (text->isNull())
            return true;
        // An empty text means "no value" for a number, as the rest of the data layer reads it.
        return type != ColumnType::Text && type != ColumnType::Blob && text->isEmpty();
    }
    return value.typeId() == QMetaType::QByteArray && static_cast<const QByteArray *>(value.constData())->isNull();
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

// Rows are gathered and written a batch at a time by one multi-row INSERT, so SQLite opens its
// table and index cursors once per batch rather than once per row. The batch statement says OR FAIL:
// a failing row stops it where it is, as the row-by-row statement would, and SQLite then needs no
// statement journal for it (the caller's transaction decides what is kept). The rows short of a
// batch go through the single-row statement at flush.
class SqliteBulkWriter final : public BulkWriter {
public:
    SqliteBulkWriter(Database &db, QString table, std::vector<Column> columns)
        : BulkWriter(db, std::move(table), std::move(columns))
        , m_sql(insertSql(m_table, m_columns))
    {
        m_handle = db.sqliteHandle();
        if (!m_handle)
            throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no SQLite connection"), m_sql);
        m_single = prepare(m_sql);
        const int perRow = int(m_columns.size());
        const int maxVariables = sqlite3_limit(m_handle, SQLITE_LIMIT_VARIABLE_NUMBER, -1);
        m_batchRows = std::max(1, std::min(kBatchRows, maxVariables / perRow));
        if (m_batchRows > 1) {
            QStringList marks;
            for (int i = 0; i < perRow; ++i)
                marks << QStringLiteral("?");
            const QString row = u'(' + marks.join(u',') + u')';
            QStringList rows;
            for (int i = 0; i < m_batchRows; ++i)
                rows << row;
            QString sql = m_sql;
            sql.replace(0, int(qstrlen("INSERT")), QStringLiteral("INSERT OR FAIL"));
            sql.truncate(sql.lastIndexOf(QStringLiteral(" VALUES ")));
            m_batch = prepare(sql + QStringLiteral(" VALUES ") + rows.join(u','));
        }
        m_cells.reserve(size_t(m_batchRows * perRow));
    }
    ~SqliteBulkWriter() override
    {
        sqlite3_finalize(m_batch);
        sqlite3_finalize(m_single);
    }

    void flush() override
    {
        const int perRow = int(m_columns.size());
        const int rows = int(m_cells.size()) / perRow;
        for (int r = 0; r < rows; ++r)
            write(m_single, r, 1);
        clear();
    }

protected:
    void addRow(const QVariantList &values) override
    {
        for (int i = 0; i < int(m_columns.size()); ++i) {
            const QVariant &v = values.at(i);
            const ColumnType type = m_columns[size_t(i)].type;
            Cell cell;
            if (isNullFor(v, type)) {
                cell.kind = Cell::Null;
            } else {
                switch (type) {
                case ColumnType::Text: {
                    // Encoded straight into the batch's byte store.
                    const QString *held = heldText(v);
                    const QString converted = held ? QString() : v.toString();
                    const QString &text = held ? *held : converted;
                    cell.kind = Cell::Text;
                    cell.offset = m_bytes.size();
                    m_bytes.resize(cell.offset + m_encoder.requiredSpace(text.size()));
                    char *const end = m_encoder.appendToBuffer(m_bytes.data() + cell.offset, text);
                    cell.length = int(end - (m_bytes.constData() + cell.offset));
                    m_bytes.resize(cell.offset + cell.length);
                    break;
                }
                case ColumnType::Integer:
                    cell.kind = Cell::Integer;
                    cell.integer = v.toLongLong();
                    break;
                case ColumnType::Number:
                case ColumnType::Real:
                    cell.kind = Cell::Real;
                    cell.real = v.toDouble();
                    break;
                case ColumnType::Blob: {
                    const QByteArray bytes = v.toByteArray();
                    cell.kind = Cell::Blob;
                    cell.offset = m_bytes.size();
                    cell.length = int(bytes.size());
                    m_bytes += bytes;
                    break;
                }
                }
            }
            m_cells.push_back(cell);
        }
        if (int(m_cells.size()) >= m_batchRows * int(m_columns.size())) {
            if (m_batch)
                write(m_batch, 0, m_batchRows);
            else
                write(m_single, 0, 1);
            clear();
        }
    }

private:
    struct Cell {
        enum Kind : quint8 { Null, Text, Integer, Real, Blob } kind = Null;
        int length = 0;
        qsizetype offset = 0;
        qint64 integer = 0;
        double real = 0;
    };

    sqlite3_stmt *prepare(const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_handle, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
            fail(stmt);
        return stmt;
    }

    // Binds `rows` gathered rows from `first` on and runs the statement once. The bytes stay in
    // the store until the batch is cleared, so SQLite may read them in place.
    void write(sqlite3_stmt *stmt, int first, int rows)
    {
        const int perRow = int(m_columns.size());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < perRow; ++c) {
                const Cell &cell = m_cells[size_t((first + r) * perRow + c)];
                const int at = r * perRow + c + 1;
                int rc = SQLITE_OK;
                switch (cell.kind) {
                case Cell::Null:
                    rc = sqlite3_bind_null(stmt, at);
                    break;
                case Cell::Text:
                    rc = sqlite3_bind_text(stmt, at, m_bytes.constData() + cell.offset, cell.length, SQLITE_STATIC);
                    break;
                case Cell::Integer:
                    rc = sqlite3_bind_int64(stmt, at, cell.integer);
                    break;
                case Cell::Real:
                    rc = sqlite3_bind_double(stmt, at, cell.real);
                    break;
                case Cell::Blob:
                    rc = sqlite3_bind_blob(stmt, at, m_bytes.constData() + cell.offset, cell.length, SQLITE_STATIC);
                    break;
                }
                if (rc != SQLITE_OK)
                    fail(stmt);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (rc != SQLITE_DONE)
            fail(stmt);
    }

    void clear()
    {
        m_cells.clear();
        m_bytes.truncate(0);
    }

    [[noreturn]] void fail(sqlite3_stmt *stmt)
    {
        const int extended = sqlite3_extended_errcode(m_handle);
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_handle));
        if (stmt)
            sqlite3_clear_bindings(stmt);
        clear();
        throw DbError(sqliteKind(extended), message, m_sql);
    }

    static constexpr int kBatchRows = 64;
    QString m_sql;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_single = nullptr;
    sqlite3_stmt *m_batch = nullptr;
    int m_batchRows = 1;
    std::vector<Cell> m_cells;
    QByteArray m_bytes;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
};

// ---------------------------------------------------------------- PostgreSQL

// Text format of COPY: columns split by tabs, rows by newlines, \N for NULL, and a backslash
// escaping the characters that would otherwise end a value. The text is encoded straight onto the
// end of the buffer and escaped only when it holds such a character (a rare case).
void appendCopyText(QByteArray &out, QStringEncoder &encoder, const QString &value)
{
    const qsizetype start = out.size();
    out.resize(start + encoder.requiredSpace(value.size()));
    char *const end = encoder.appendToBuffer(out.data() + start, value);
    out.resize(end - out.constData());
    const auto special = [](char c) { return c == '\\' || c == '\t' || c == '\n' || c == '\r'; };
    if (std::none_of(out.constData() + start, out.constData() + out.size(), special))
        return;
    const QByteArray raw = out.mid(start);
    out.truncate(start);
    for (const char c : raw) {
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
        m_conn = db.postgresHandle();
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
            m_buffer.truncate(0);
            fail(start);
        }
        PQclear(start);
        bool sent = PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) == 1;
        m_buffer.truncate(0); // keeps its room for the next rows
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
                if (const QString *held = heldText(v))
                    appendCopyText(m_buffer, m_encoder, *held);
                else
                    appendCopyText(m_buffer, m_encoder, v.toString());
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
        throw DbError(postgresErrorKind(state), message, m_sql);
    }

    PGconn *m_conn = nullptr;
    QString m_sql;
    QByteArray m_buffer;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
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
