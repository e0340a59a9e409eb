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
// batch go through the single-row statement at flush. With a pipeline, a send carries several
// batches (the gathered cells and their bytes move to the pipeline's thread with it).
class SqliteBulkWriter final : public BulkWriter {
public:
    SqliteBulkWriter(Database &db, QString table, std::vector<Column> columns, BulkPipeline *pipeline)
        : BulkWriter(db, std::move(table), std::move(columns), pipeline)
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
        m_sendRows = m_pipeline ? m_batchRows * kBatchesPerSend : m_batchRows;
        m_cells.reserve(size_t(m_sendRows * perRow));
    }
    ~SqliteBulkWriter() override
    {
        if (m_pipeline)
            m_pipeline->settle();
        sqlite3_finalize(m_batch);
        sqlite3_finalize(m_single);
    }

    void flush() override
    {
        if (m_pipeline) {
            if (!m_cells.empty())
                handOver();
            m_pipeline->drain();
            return;
        }
        writeGathered();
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
        if (int(m_cells.size()) < m_sendRows * int(m_columns.size()))
            return;
        if (m_pipeline) {
            handOver();
            return;
        }
        writeGathered();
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

    // Hands the gathered rows to the pipeline's thread, which writes them in batches.
    void handOver()
    {
        std::vector<Cell> cells;
        cells.reserve(m_cells.capacity());
        cells.swap(m_cells);
        QByteArray bytes;
        bytes.reserve(m_bytes.capacity());
        bytes.swap(m_bytes);
        m_pipeline->submit([this, cells = std::move(cells), bytes = std::move(bytes)] { writeAll(cells, bytes); });
    }

    // Writes the gathered rows on this thread; they are gone from the store either way.
    void writeGathered()
    {
        try {
            writeAll(m_cells, m_bytes);
        } catch (...) {
            clear();
            throw;
        }
        clear();
    }

    // Writes the gathered rows: whole batches through the batch statement, the rest one by one.
    void writeAll(const std::vector<Cell> &cells, const QByteArray &bytes)
    {
        const int rows = int(cells.size() / m_columns.size());
        int first = 0;
        for (; m_batch && rows - first >= m_batchRows; first += m_batchRows)
            write(m_batch, cells, bytes, first, m_batchRows);
        for (; first < rows; ++first)
            write(m_single, cells, bytes, first, 1);
    }

    // Binds `rows` gathered rows from `first` on and runs the statement once. The bytes stay in
    // their store until the rows are written, so SQLite may read them in place.
    void write(sqlite3_stmt *stmt, const std::vector<Cell> &cells, const QByteArray &bytes, int first, int rows)
    {
        const int perRow = int(m_columns.size());
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < perRow; ++c) {
                const Cell &cell = cells[size_t((first + r) * perRow + c)];
                const int at = r * perRow + c + 1;
                int rc = SQLITE_OK;
                switch (cell.kind) {
                case Cell::Null:
                    rc = sqlite3_bind_null(stmt, at);
                    break;
                case Cell::Text:
                    rc = sqlite3_bind_text(stmt, at, bytes.constData() + cell.offset, cell.length, SQLITE_STATIC);
                    break;
                case Cell::Integer:
                    rc = sqlite3_bind_int64(stmt, at, cell.integer);
                    break;
                case Cell::Real:
                    rc = sqlite3_bind_double(stmt, at, cell.real);
                    break;
                case Cell::Blob:
                    rc = sqlite3_bind_blob(stmt, at, bytes.constData() + cell.offset, cell.length, SQLITE_STATIC);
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
        throw DbError(sqliteKind(extended), message, m_sql);
    }

    static constexpr int kBatchRows = 64;
    static constexpr int kBatchesPerSend = 16;
    QString m_sql;
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_single = nullptr;
    sqlite3_stmt *m_batch = nullptr;
    int m_batchRows = 1;
    int m_sendRows = 1; // rows gathered before they are written (or handed to the pipeline)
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

// Without a pipeline the rows go in one COPY when 4 MB have gathered (or at flush). With one, a COPY
// of a quarter megabyte at a time goes on the pipeline's thread while the next rows are built, so the
// server stores one part while the client makes the next.
class PostgresBulkWriter final : public BulkWriter {
public:
    PostgresBulkWriter(Database &db, QString table, std::vector<Column> columns, BulkPipeline *pipeline)
        : BulkWriter(db, std::move(table), std::move(columns), pipeline)
    {
        m_conn = db.postgresHandle();
        QStringList names;
        for (const auto &c : m_columns)
            names << c.name;
        m_sql = QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m_table, names.join(u','));
        if (!m_conn)
            throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no PostgreSQL connection"), m_sql);
        m_sendBytes = m_pipeline ? kPipelineBytes : kFlushBytes;
        m_buffer.reserve(m_sendBytes + 64 * 1024);
    }
    ~PostgresBulkWriter() override
    {
        if (m_pipeline)
            m_pipeline->settle();
    }

    void flush() override
    {
        if (m_pipeline) {
            if (!m_buffer.isEmpty())
                handOver();
            m_pipeline->drain();
            return;
        }
        if (m_buffer.isEmpty())
            return;
        try {
            copy(m_buffer);
        } catch (...) {
            m_buffer.truncate(0);
            throw;
        }
        m_buffer.truncate(0); // keeps its room for the next rows
    }

protected:
    void addRow(const QVariantList &values) override;

private:
    static constexpr qsizetype kFlushBytes = 4 * 1024 * 1024;
    static constexpr qsizetype kPipelineBytes = 256 * 1024;

    void handOver()
    {
        QByteArray rows;
        rows.reserve(m_buffer.capacity());
        rows.swap(m_buffer);
        m_pipeline->submit([this, rows = std::move(rows)] { copy(rows); });
    }

    // One COPY of the given rows.
    void copy(const QByteArray &rows)
    {
        const QByteArray sql = m_sql.toUtf8();
        PGresult *start = PQexec(m_conn, sql.constData());
        if (PQresultStatus(start) != PGRES_COPY_IN)
            fail(start);
        PQclear(start);
        bool sent = PQputCopyData(m_conn, rows.constData(), int(rows.size())) == 1;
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
    qsizetype m_sendBytes = kFlushBytes;
    QByteArray m_buffer;
    QStringEncoder m_encoder { QStringEncoder::Utf8, QStringEncoder::Flag::Stateless };
};

void PostgresBulkWriter::addRow(const QVariantList &values)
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
    if (m_buffer.size() < m_sendBytes)
        return;
    if (m_pipeline)
        handOver();
    else
        flush();
}

} // namespace

BulkWriter::BulkWriter(Database &db, QString table, std::vector<Column> columns, BulkPipeline *pipeline)
    : m_db(db)
    , m_pipeline(pipeline)
    , m_table(std::move(table))
    , m_columns(std::move(columns))
{
    if (m_columns.empty())
        throw DbError(DbError::Kind::Other, QStringLiteral("bulk writer: no columns for %1").arg(m_table));
}

BulkWriter::~BulkWriter() = default;

std::unique_ptr<BulkWriter> BulkWriter::create(Database &db, const QString &table, std::vector<Column> columns, BulkPipeline *pipeline)
{
    if (db.isPostgres())
        return std::make_unique<PostgresBulkWriter>(db, table, std::move(columns), pipeline);
    return std::make_unique<SqliteBulkWriter>(db, table, std::move(columns), pipeline);
}

void BulkWriter::add(const QVariantList &values)
{
    if (values.size() != qsizetype(m_columns.size()))
        throw DbError(DbError::Kind::Other,
            QStringLiteral("bulk writer: %1 values for %2 columns of %3").arg(values.size()).arg(m_columns.size()).arg(m_table));
    addRow(values);
    ++m_rows;
}

// ---------------------------------------------------------------- pipeline

BulkPipeline::BulkPipeline()
    : m_thread([this] { run(); })
{
}

BulkPipeline::~BulkPipeline()
{
    abandon();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void BulkPipeline::submit(std::function<void()> send)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.size() < kMaxQueued || m_failure; });
    rethrowFailure(lock);
    m_queue.push_back(std::move(send));
    m_changed.notify_all();
}

void BulkPipeline::drain()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.empty() && !m_busy; });
    rethrowFailure(lock);
}

void BulkPipeline::abandon()
{
    std::unique_lock lock(m_mutex);
    m_queue.clear();
    m_changed.wait(lock, [&] { return !m_busy; });
    m_failure = nullptr;
}

void BulkPipeline::settle()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [&] { return m_queue.empty() && !m_busy; });
}

void BulkPipeline::rethrowFailure(std::unique_lock<std::mutex> &lock)
{
    if (!m_failure)
        return;
    const std::exception_ptr failure = m_failure;
    m_failure = nullptr;
    lock.unlock();
    std::rethrow_exception(failure);
}

void BulkPipeline::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        std::function<void()> send = std::move(m_queue.front());
        m_queue.pop_front();
        m_busy = true;
        lock.unlock();
        std::exception_ptr failure;
        try {
            send();
        } catch (...) {
            failure = std::current_exception();
        }
        send = nullptr; // the rows' buffers are released outside the lock
        lock.lock();
        m_busy = false;
        if (failure) {
            // The first failure is what the load hears of; what was queued after it is not sent.
            if (!m_failure)
                m_failure = failure;
            m_queue.clear();
        }
        m_changed.notify_all();
    }
}

} // namespace lis
