/*
 * Runs SQL text on a Database's connection through a per-connection cache of compiled statements,
 * with one implementation over SQLite and one over libpq, picked by StatementCache::create. Each
 * run binds QVariant parameters the way Qt's drivers bind them, hands the rows one by one to a
 * RowSink as Row objects that share one RowSet, stops early when the sink returns false, and
 * returns the affected count. The SQLite cache keeps at most 96 prepared statements and evicts the
 * one used longest ago. The PostgreSQL cache counts the runs of each text with its explicit
 * parameter types, names a statement on the server at its second run (up to 200 names), and sends
 * pending transaction control together with the statement in one pipeline. forget drops all that
 * is kept, and failures end in DbError through Database::fail or the local fail.
 */
#include "data/StatementCache.h"

#include "data/Database.h"
#include "data/RowSet.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QTime>
#include <unordered_map>
#include <vector>

namespace lis {

StatementCache::~StatementCache() = default;

// Judged by the first word only, case-insensitively, after trimming whitespace. For example, "
// create index ..." counts as a schema change, but "-- note\nDROP TABLE t" does not, because its
// text starts with the comment.
bool changesSchema(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    for (const char *verb : { "CREATE", "ALTER", "DROP", "COMMENT", "GRANT", "REVOKE", "REINDEX", "VACUUM", "TRUNCATE" })
        if (text.startsWith(QLatin1String(verb), Qt::CaseInsensitive))
            return true;
    return false;
}

// Also looks only at the first word after trimming, so any text that begins with WITH counts as
// read-only, whatever its body does.
bool readsOnly(const QString &sql)
{
    const QStringView text = QStringView(sql).trimmed();
    return text.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) || text.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
}

// Rewrites each ? mark outside quoted literals, quoted names and comments as $1, $2, … in order,
// which is the form libpq's parameter calls take. Traced: "SELECT '?', ? -- ?\n, ?" becomes
// "SELECT '?', $1 -- ?\n, $2". Everything else is copied unchanged.
QString numberedParameters(const QString &sql)
{
    QString out;
    // Leaves room for the extra digits that the $n marks add.
    out.reserve(sql.size() + 16);
    int n = 0;
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < size ? sql.at(i + 1) : QChar();
        if (c == u'\'' || c == u'"') {
            // A quoted literal or name, doubled quotes inside; E'' literals also escape by backslash.
            const bool backslashes = c == u'\'' && i > 0 && (sql.at(i - 1) == u'E' || sql.at(i - 1) == u'e');
            qsizetype j = i + 1;
            while (j < size) {
                // Skips the backslash and the character it escapes, so an escaped quote does not
                // end the literal.
                if (backslashes && sql.at(j) == u'\\') {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == c) {
                    // A doubled quote stands for one quote inside the literal, so scanning goes on
                    // past both.
                    if (j + 1 < size && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // Copies up to and including the closing quote. The clamp to size - 1 makes an
            // unterminated literal run to the end of the text: for "'ab", j reaches 3, and the
            // three characters 0..2 are copied.
            out += QStringView(sql).mid(i, std::min(j, size - 1) - i + 1);
            i = j;
            continue;
        }
        if (c == u'-' && next == u'-') {
            // A line comment is copied through its newline, or to the end of the text when no
            // newline follows.
            qsizetype j = sql.indexOf(u'\n', i);
            if (j < 0)
                j = size - 1;
            out += QStringView(sql).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'/' && next == u'*') {
            qsizetype j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? size - 1 : j + 1;
            out += QStringView(sql).mid(i, j - i + 1);
            i = j;
            continue;
        }
        if (c == u'?') {
            out += u'$' + QString::number(++n);
            continue;
        }
        out += c;
    }
    return out;
}

namespace {

// ---------------------------------------------------------------- SQLite

// Rows as SQLite returns them: numbers in place, texts as their UTF-8 bytes in one store. A value
// reads as the driver reads it (NULL as a null text, numbers as stored, text as text).
class SqliteRowSet final : public RowSet {
public:
    using RowSet::RowSet;

    // Copies the current step's columns into cells, with text and blobs appended to the shared
    // byte store. Returns the new row's index. For 3 columns, the second append leaves 6 cells,
    // and 6 / 3 - 1 = 1.
    int append(sqlite3_stmt *stmt)
    {
        const int n = columnCount();
        for (int c = 0; c < n; ++c) {
            Cell cell;
            // The kind is the storage type of this row's value, which may differ from row to row
            // in the same column, not the declared type.
            cell.kind = quint8(sqlite3_column_type(stmt, c));
            switch (cell.kind) {
            case SQLITE_INTEGER:
                cell.integer = sqlite3_column_int64(stmt, c);
                break;
            case SQLITE_FLOAT:
                cell.real = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                break;
            case SQLITE_BLOB: {
                // Blob bytes are copied out now because SQLite's pointer is valid only until the
                // next step or reset.
                const char *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                cell.length = sqlite3_column_bytes(stmt, c);
                cell.offset = m_bytes.size();
                m_bytes.append(bytes, cell.length);
                break;
            }
            default: {
                // Text is read before its byte count, as SQLite requires, so the count is that of
                // the UTF-8 form just fetched.
                const char *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                cell.length = sqlite3_column_bytes(stmt, c);
                cell.offset = m_bytes.size();
                m_bytes.append(text, cell.length);
                break;
            }
            }
            m_cells.push_back(cell);
        }
        return int(m_cells.size()) / std::max(1, n) - 1;
    }

    // Integers come back as qlonglong, and NULL comes back as a null QVariant of type QString,
    // matching what the driver returns.
    QVariant value(int row, int column) const override
    {
        const Cell &cell = at(row, column);
        switch (cell.kind) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(cell.integer));
        case SQLITE_FLOAT:
            return QVariant(cell.real);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QVariant(QByteArray(m_bytes.constData() + cell.offset, cell.length));
        default:
            return QVariant(QString::fromUtf8(m_bytes.constData() + cell.offset, cell.length));
        }
    }
    bool isNull(int row, int column) const override { return at(row, column).kind == SQLITE_NULL; }
    // Text and NULL are answered straight from the cells. Integers are formatted as decimal.
    // Floats and blobs go through RowSet::text.
    QString text(int row, int column) const override
    {
        const Cell &cell = at(row, column);
        switch (cell.kind) {
        case SQLITE_TEXT:
            return QString::fromUtf8(m_bytes.constData() + cell.offset, cell.length);
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QString::number(cell.integer);
        default:
            return RowSet::text(row, column);
        }
    }
    // Drops all rows but keeps the column description, so the same set can take the next rows of
    // the same statement.
    void clear() override
    {
        m_cells.clear();
        m_bytes.truncate(0);
    }

private:
    // offset applies to text and blobs, integer and real to the other kinds; kind tells which
    // member of the union is in use.
    struct Cell {
        quint8 kind = SQLITE_NULL;
        int length = 0;
        union {
            qsizetype offset = 0;
            qint64 integer;
            double real;
        };
    };
    // Cells are stored row-major: with 3 columns, row 2 column 1 is cell 2 * 3 + 1 = 7.
    const Cell &at(int row, int column) const { return m_cells[size_t(row * columnCount() + column)]; }

    std::vector<Cell> m_cells;
    QByteArray m_bytes;
};

// Keeps one prepared sqlite3_stmt per SQL text for a Database's SQLite connection and steps it on
// each run.
class SqliteStatements final : public StatementCache {
    struct Finalize {
        void operator()(sqlite3_stmt *stmt) const { sqlite3_finalize(stmt); }
    };
    struct Entry {
        std::unique_ptr<sqlite3_stmt, Finalize> stmt;
        std::shared_ptr<const RowSet::Columns> columns; // names and types, made at the first row
        int compiled = 0; // SQLite's count of recompilations when the columns were made
        quint64 used = 0;
        bool running = false; // stepping now: a nested run of the same text compiles its own
        bool forgotten = false; // forgotten while running: finalized when the run ends
    };
    // Beyond this many kept texts, evictOldest drops the one used longest ago before a new text is
    // stored.
    static constexpr size_t kMaxKept = 96;

public:
    explicit SqliteStatements(Database &db)
        : m_db(db)
    {
    }

    // Reuses the kept statement for the text unless that statement is stepping right now.
    // Otherwise it prepares the text, binds the parameters, steps once, and then streams rows to
    // the sink while it keeps accepting them.
    std::optional<int> run(const QString &sql, const QVariantList &params, const RowSink &sink, std::vector<QString> &) override
    {
        // No check of the schema before each run: a kept statement compiled against a schema that
        // changed since (here or on another connection) is compiled again by SQLite itself at its
        // first step, and the recompilation count tells that its columns must be described again.
        sqlite3 *handle = m_db.sqliteHandle();
        Entry *entry = nullptr;
        Entry once; // a nested run of a text already running: compiled for this run only
        auto it = m_entries.find(sql);
        // A statement that is already stepping cannot be rebound without losing its rows, so a
        // nested run of the same text takes the else branch.
        if (it != m_entries.end() && !it->second.running) {
            entry = &it->second;
        } else {
            const QByteArray text = sql.toUtf8();
            sqlite3_stmt *stmt = nullptr;
            // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and reused.
            if (sqlite3_prepare_v3(handle, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
                const QSqlError error = lastError(handle, QStringLiteral("Unable to execute statement"));
                // Finalizing a null statement is a no-op, so this holds whether or not prepare
                // produced one.
                sqlite3_finalize(stmt);
                m_db.fail(error, sql);
            }
            if (it == m_entries.end()) {
                evictOldest();
                // Room is made before inserting. A pointer to an unordered_map element stays valid
                // across rehashing, so entry survives nested runs that add other texts.
                entry = &m_entries[sql];
            } else {
                // The one-off entry's unique_ptr finalizes its statement when run returns, after
                // done has reset it, because done is declared later and destroyed first.
                entry = &once;
            }
            entry->stmt.reset(stmt);
        }
        // A clock value that grows on every run; evictOldest compares these values.
        entry->used = ++m_clock;
        entry->running = true;
        sqlite3_stmt *stmt = entry->stmt.get();
        // Reset however the rows end (a row handler may throw): the reset releases the statement's
        // read lock, which an unfinished statement would hold against writers.
        struct Done {
            SqliteStatements &cache;
            const QString &sql;
            Entry *entry;
            ~Done()
            {
                sqlite3_reset(entry->stmt.get());
                sqlite3_clear_bindings(entry->stmt.get());
                entry->running = false;
                // A statement forgotten while it ran is erased only now, because erasing it
                // earlier would have finalized it mid-step. The erase is the last use of entry.
                if (entry->forgotten)
                    cache.m_entries.erase(sql);
            }
        } done { *this, sql, entry };
        // bind may end in a thrown DbError, and done still resets the statement and clears its
        // bindings.
        bind(stmt, params, sql);
        int rc = sqlite3_step(stmt);
        // As the driver counts it: the changes of the last write, known after the first step.
        const int affected = sqlite3_changes(handle);
        // Rows are read only for a sink. Without one, the run stops after its first step, and done
        // resets the statement.
        if (rc == SQLITE_ROW && sink) {
            // SQLite recompiles a statement itself when the schema changed. A new recompilation
            // count means the cached column names and types may be stale, so they are described
            // again from this first row.
            const int compiled = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
            if (!entry->columns || entry->compiled != compiled) {
                entry->columns = columnsOf(stmt);
                entry->compiled = compiled;
            }
            // A fresh row set for each run, sharing the entry's column description.
            const auto set = std::make_shared<SqliteRowSet>(entry->columns);
            for (;;) {
                // Rows the sink did not keep make room for the next ones.
                if (set.use_count() == 1)
                    set->clear();
                // When the sink declines, run returns at once, leaves the rest unstepped, and
                // relies on done's reset to release the read lock.
                if (!sink(Row(set, set->append(stmt))))
                    return affected;
                rc = sqlite3_step(stmt);
                if (rc != SQLITE_ROW)
                    break;
            }
        } else if (rc == SQLITE_ROW) {
            return affected;
        }
        // Any code other than SQLITE_DONE after the rows, such as SQLITE_BUSY, is reported through
        // Database::fail.
        if (rc != SQLITE_DONE)
            m_db.fail(lastError(handle, QStringLiteral("Unable to fetch row")), sql);
        return affected;
    }

    // Called when the schema may have changed, so that texts are prepared again on their next run.
    void forget() override
    {
        // A statement still stepping (its row handler changed the schema) goes when its run ends.
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (it->second.running) {
                it->second.forgotten = true;
                ++it;
            } else {
                it = m_entries.erase(it);
            }
        }
    }
    // Counts every kept entry, including entries marked forgotten that are still running.
    int kept() const override { return int(m_entries.size()); }

private:
    // Values bound as the driver binds them, so a statement reads and writes alike on either path.
    void bind(sqlite3_stmt *stmt, const QVariantList &params, const QString &sql)
    {
        // The count must match exactly: a statement with 3 marks given 2 values throws DbError of
        // kind Other before anything is bound.
        const int expected = sqlite3_bind_parameter_count(stmt);
        if (params.size() != expected)
            throw DbError(DbError::Kind::Other,
                QStringLiteral("Parameter count mismatch: the statement takes %1 values, %2 given").arg(expected).arg(params.size()), sql);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant &v = params.at(i);
            const int n = i + 1;
            int rc = SQLITE_OK;
            // Tested before the type switch, so a null QString binds NULL while an empty one binds
            // ''.
            if (isNullValue(v)) {
                rc = sqlite3_bind_null(stmt, n);
            } else {
                switch (v.typeId()) {
                case QMetaType::QByteArray: {
                    const QByteArray bytes = v.toByteArray();
                    rc = sqlite3_bind_blob64(stmt, n, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
                    break;
                }
                // Truth values and all integer types bind as 64-bit integers, so true binds 1.
                case QMetaType::Bool:
                case QMetaType::Int:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULong:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(stmt, n, v.toLongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(stmt, n, v.toDouble());
                    break;
                // Date-times bind as ISO 8601 text with milliseconds. QDate values reach the
                // default case and bind as QVariant::toString's ISO date text.
                case QMetaType::QDateTime:
                    rc = bindText(stmt, n, v.toDateTime().toString(Qt::ISODateWithMs));
                    break;
                case QMetaType::QTime:
                    // Times bind as text such as 09:05:03.250.
                    rc = bindText(stmt, n, v.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
                    break;
                case QMetaType::QString:
                    // The string is read in place from the variant, without going through
                    // QVariant::toString.
                    rc = bindText(stmt, n, *static_cast<const QString *>(v.constData()));
                    break;
                default:
                    rc = bindText(stmt, n, v.toString());
                    break;
                }
            }
            // A bind failure is reported with SQLite's message for the connection.
            if (rc != SQLITE_OK)
                m_db.fail(lastError(m_db.sqliteHandle(), QStringLiteral("Unable to bind parameters")), sql);
        }
    }

    // Qt 6's QVariant::isNull does not look inside the held value, so null strings, byte arrays,
    // dates, times and date-times are checked here by type.
    static bool isNullValue(const QVariant &v)
    {
        if (v.isNull())
            return true;
        switch (v.typeId()) {
        case QMetaType::QString:
            return static_cast<const QString *>(v.constData())->isNull();
        case QMetaType::QByteArray:
            return static_cast<const QByteArray *>(v.constData())->isNull();
        case QMetaType::QDate:
            return static_cast<const QDate *>(v.constData())->isNull();
        case QMetaType::QTime:
            return static_cast<const QTime *>(v.constData())->isNull();
        case QMetaType::QDateTime:
            return static_cast<const QDateTime *>(v.constData())->isNull();
        default:
            return false;
        }
    }

    // Binds UTF-16 with a byte length of two per QChar, so "abc" binds 6 bytes. SQLITE_TRANSIENT
    // makes SQLite copy the text, so the QString may go once the call returns.
    static int bindText(sqlite3_stmt *stmt, int n, const QString &text)
    {
        return sqlite3_bind_text16(stmt, n, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }

    // The column names and declared types as the driver describes them.
    static std::shared_ptr<const RowSet::Columns> columnsOf(sqlite3_stmt *stmt)
    {
        // Built from the first row after each compilation. Names lose their double quotes. A
        // declared type maps by its lowercased name: "INTEGER" gives int, "numeric(10,2)" gives
        // double, "varchar(20)" gives QString. A column with no declared type, such as an
        // expression, takes the type of this row's value, and a NULL leaves the type invalid.
        auto shape = std::make_shared<RowSet::Columns>();
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c)).remove(u'"');
            const QString declared = QString::fromUtf8(sqlite3_column_decltype(stmt, c)).toLower();
            QMetaType type;
            if (!declared.isEmpty()) {
                if (declared == u"integer" || declared == u"int")
                    type = QMetaType::fromType<int>();
                else if (declared == u"double" || declared == u"float" || declared == u"real" || declared.startsWith(u"numeric"))
                    type = QMetaType::fromType<double>();
                else if (declared == u"blob")
                    type = QMetaType::fromType<QByteArray>();
                else if (declared == u"boolean" || declared == u"bool")
                    type = QMetaType::fromType<bool>();
                else
                    type = QMetaType::fromType<QString>();
            } else {
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_INTEGER:
                    type = QMetaType::fromType<int>();
                    break;
                case SQLITE_FLOAT:
                    type = QMetaType::fromType<double>();
                    break;
                case SQLITE_BLOB:
                    type = QMetaType::fromType<QByteArray>();
                    break;
                case SQLITE_TEXT:
                    type = QMetaType::fromType<QString>();
                    break;
                default:
                    break;
                }
            }
            shape->add(name, type);
        }
        shape->finish();
        return shape;
    }

    // SQLite's extended result code travels as the error's native code, and its message as the
    // database text.
    static QSqlError lastError(sqlite3 *handle, const QString &driverText)
    {
        return QSqlError(driverText, QString::fromUtf8(sqlite3_errmsg(handle)), QSqlError::StatementError,
            QString::number(sqlite3_extended_errcode(handle)));
    }

    // Makes room for one more statement: the one used longest ago goes (never one still running).
    void evictOldest()
    {
        // Below the limit nothing is evicted. When every kept statement is running, none qualifies
        // and the map grows past the limit.
        if (m_entries.size() < kMaxKept)
            return;
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (!it->second.running && (oldest == m_entries.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest != m_entries.end())
            m_entries.erase(oldest);
    }

    // The Database whose SQLite handle and fail are used. The cache does not own it.
    Database &m_db;
    std::unordered_map<QString, Entry> m_entries;
    // Only increases, so a larger used value always means a more recent run.
    quint64 m_clock = 0;
};

// ---------------------------------------------------------------- PostgreSQL

// Type oids of the catalogue (pg_type), as the driver decodes them.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kRegproc = 24,
    kOid = 26,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kTimeTz = 1266,
    kNumeric = 1700,
};

// The value types and conversions of Qt's PostgreSQL driver, so that a row reads alike whichever
// path fetched it (numeric stays text, the data layer's high-precision policy).
QMetaType fieldType(Oid type)
{
    // Each oid maps to the type Qt's driver reports for it. Oids not listed here, including text
    // types, report QString.
    switch (type) {
    case kBool:
        return QMetaType::fromType<bool>();
    case kInt8:
        return QMetaType::fromType<qlonglong>();
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid:
        return QMetaType::fromType<int>();
    // numeric reports double as its column type, while fieldValue returns its value as text, which
    // keeps its full precision.
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return QMetaType::fromType<double>();
    case kDate:
        return QMetaType::fromType<QDate>();
    case kTime:
    case kTimeTz:
        return QMetaType::fromType<QTime>();
    case kTimestamp:
    case kTimestampTz:
        return QMetaType::fromType<QDateTime>();
    case kBytea:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Decodes one field from libpq's text format, which results use here, into the value the driver
// would return. A NULL becomes a null QVariant of the column's type.
QVariant fieldValue(const PGresult *result, int row, int column, Oid type, const QMetaType &meta)
{
    if (PQgetisnull(result, row, column))
        return QVariant(meta);
    const char *value = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type) {
    case kBool:
        // The text form of a boolean is "t" or "f".
        return QVariant(value[0] == 't');
    case kInt8: {
        const QByteArray digits = QByteArray::fromRawData(value, length);
        // A non-negative bigint comes back as qulonglong and a negative one as qlonglong, so "42"
        // gives qulonglong 42 and "-7" gives qlonglong -7.
        return value[0] == '-' ? QVariant(digits.toLongLong()) : QVariant(digits.toULongLong());
    }
    case kInt2:
    case kInt4:
    case kOid:
    case kRegproc:
    case kXid:
    case kCid:
        return QVariant(QByteArray::fromRawData(value, length).toInt());
    case kNumeric:
        return QVariant(QString::fromLatin1(value, length));
    case kFloat4:
    case kFloat8: {
        bool ok = false;
        const double d = QByteArray::fromRawData(value, length).toDouble(&ok);
        if (ok)
            return QVariant(d);
        // Text that does not parse as a number is checked for the server's infinity spellings;
        // anything else reads as NaN.
        if (qstricmp(value, "Infinity") == 0)
            return QVariant(qInf());
        if (qstricmp(value, "-Infinity") == 0)
            return QVariant(-qInf());
        return QVariant(qQNaN());
    }
    case kDate:
        return QVariant(QDate::fromString(QString::fromLatin1(value, length), Qt::ISODate));
    case kTime:
    case kTimeTz:
        return QVariant(QTime::fromString(QString::fromLatin1(value, length), Qt::ISODate));
    case kTimestamp:
    case kTimestampTz: {
        QString text = QString::fromLatin1(value, length);
        // The server's timestamp text separates date and time by a space, and the space becomes T
        // so that Qt's ISO parser accepts it.
        text.replace(u' ', u'T');
        return QVariant(QDateTime::fromString(text, Qt::ISODate));
    }
    case kBytea: {
        size_t size = 0;
        // bytea arrives escaped in text form. The unescaped copy is taken into a QByteArray and
        // libpq's buffer is freed right away.
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(value), &size);
        const QByteArray out(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(value, length));
    }
}

// Rows of a libpq result, read in place: the result lives as long as a row refers to it.
class PostgresRowSet final : public RowSet {
public:
    // Takes ownership of result, which is cleared when the last Row sharing this set goes away.
    PostgresRowSet(std::shared_ptr<const Columns> columns, PGresult *result, std::shared_ptr<const std::vector<Oid>> types)
        : RowSet(std::move(columns))
        , m_result(result)
        , m_types(std::move(types))
    {
    }
    ~PostgresRowSet() override { PQclear(m_result); }

    QVariant value(int row, int column) const override
    {
        return fieldValue(m_result, row, column, (*m_types)[size_t(column)], columns().types[size_t(column)]);
    }
    bool isNull(int row, int column) const override { return PQgetisnull(m_result, row, column); }
    QString text(int row, int column) const override
    {
        if (PQgetisnull(m_result, row, column))
            return QString();
        // Text columns are decoded straight from the result's bytes, and other types go through
        // RowSet::text.
        if (columns().types[size_t(column)] == QMetaType::fromType<QString>())
            return QString::fromUtf8(PQgetvalue(m_result, row, column), PQgetlength(m_result, row, column));
        return RowSet::text(row, column);
    }
    // Nothing to drop: every row is read in place from the one result.
    void clear() override { }

private:
    PGresult *m_result;
    std::shared_ptr<const std::vector<Oid>> m_types;
};

// The values as libpq takes them: text for all but binary data, typed only where the text alone
// would not say it (bytes, truth values); the server infers the rest from where each value goes,
// as it does for a quoted literal.
struct BoundValues {
    // Owns the text or bytes of each value. values points into these arrays, so a BoundValues must
    // outlive every libpq call that uses it.
    std::vector<QByteArray> bytes;
    std::vector<const char *> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<Oid> types;
    QByteArray signature; // the explicit types, part of a kept statement's key

    // Builds one slot per parameter. A slot's type stays 0, which leaves the type to the server,
    // except for bool and bytea.
    explicit BoundValues(const QVariantList &params)
    {
        const size_t n = size_t(params.size());
        bytes.resize(n);
        values.resize(n);
        lengths.resize(n);
        formats.resize(n);
        types.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const QVariant &v = params.at(qsizetype(i));
            Oid type = 0;
            int format = 0;
            bool null = v.isNull();
            if (!null) {
                switch (v.typeId()) {
                case QMetaType::QString: {
                    // A null text is NULL, as the driver binds it; an empty one is a value.
                    const QString &text = *static_cast<const QString *>(v.constData());
                    null = text.isNull();
                    bytes[i] = text.toUtf8();
                    break;
                }
                case QMetaType::Bool:
                    // Sent as true or false with the boolean oid, because the text alone would not
                    // fix its type.
                    bytes[i] = v.toBool() ? "true" : "false";
                    type = kBool;
                    break;
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::Long:
                case QMetaType::ULong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::LongLong:
                    bytes[i] = QByteArray::number(v.toLongLong());
                    break;
                // Kept apart from the signed types so that values above the signed 64-bit range
                // keep their digits.
                case QMetaType::ULongLong:
                    bytes[i] = QByteArray::number(v.toULongLong());
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    // The shortest text that reads back as the same double, so 0.1 goes as "0.1".
                    bytes[i] = QByteArray::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
                    break;
                case QMetaType::QDate:
                    bytes[i] = v.toDate().toString(Qt::ISODate).toLatin1();
                    break;
                case QMetaType::QTime:
                    bytes[i] = v.toTime().toString(Qt::ISODateWithMs).toLatin1();
                    break;
                case QMetaType::QDateTime:
                    bytes[i] = v.toDateTime().toString(Qt::ISODateWithMs).toLatin1();
                    break;
                // Binary data goes in binary format (1) as raw bytes typed bytea, so no escaping
                // is needed. A null array binds NULL.
                case QMetaType::QByteArray:
                    bytes[i] = v.toByteArray();
                    null = bytes[i].isNull();
                    type = kBytea;
                    format = 1;
                    break;
                default:
                    bytes[i] = v.toString().toUtf8();
                    break;
                }
            }
            // A null pointer is how libpq receives NULL. libpq reads lengths only for
            // binary-format values.
            values[i] = null ? nullptr : bytes[i].constData();
            lengths[i] = int(bytes[i].size());
            formats[i] = format;
            types[i] = type;
            // Lists the explicitly typed slots by index. Parameters (true, "x", bytes) give
            // "0:16;2:17;".
            if (type)
                signature += QByteArray::number(qulonglong(i)) + ':' + QByteArray::number(type) + ';';
        }
    }
};

// Counts the runs of each SQL text with its explicit parameter types, and names a statement on the
// server once it has run before. After that it executes the named statement, so the server keeps
// its plan.
class PostgresStatements final : public StatementCache {
    struct Entry {
        QByteArray name; // set once prepared on the server
        // Runs counted since the entry was made. The entry is erased by forgetUnnamed, forget,
        // drop, or a naming that failed, and counting then starts again.
        int runs = 0;
        // The columns of its last rows, described once for every run that yields the same types.
        std::shared_ptr<const RowSet::Columns> shape;
        std::shared_ptr<const std::vector<Oid>> types;
    };

public:
    explicit PostgresStatements(Database &db)
        : m_db(db)
    {
    }

    // Returns nullopt when the connection cannot take a query of ours now. Otherwise it runs
    // through a pipeline, a named statement, or a one-off PQexecParams, streams the result's rows
    // to the sink, and returns the command's row count.
    std::optional<int> run(const QString &sql, const QVariantList &params, const RowSink &sink, std::vector<QString> &control) override
    {
        PGconn *conn = m_db.driverPostgresHandle();
        // Another query's rows still streaming through the driver: the driver's own path decides.
        if (!conn || PQtransactionStatus(conn) == PQTRANS_ACTIVE || PQisBusy(conn))
            return std::nullopt;
        const BoundValues bound(params);
        const int n = int(params.size());
        // The unit separator keeps the same text with different explicit types apart: sql +
        // "\x1f0:16;" is a separate entry from sql alone.
        const QString key = bound.signature.isEmpty() ? sql : sql + u'\x1f' + QString::fromLatin1(bound.signature);
        // operator[] creates the entry on the first run, so runs reaches 2 at the second run, when
        // naming becomes due.
        Entry &entry = m_entries[key];
        ++entry.runs;
        QByteArray text;
        QByteArray prepareAs;
        // Naming stops at kMaxNamed. The names lis_s1, lis_s2, … come from m_counter, which only
        // grows, so a name is never chosen twice in this cache's life.
        if (entry.name.isEmpty() && entry.runs >= 2 && m_named < kMaxNamed) {
            // Run before: prepared once under a name, planned once for all its later runs.
            text = (n ? numberedParameters(sql) : sql).toUtf8();
            prepareAs = "lis_s" + QByteArray::number(++m_counter);
        }
        PGresult *result = nullptr;
        if (!control.empty() || !prepareAs.isEmpty()) {
            // The transaction control waiting for this statement, the naming of the statement and
            // the statement itself travel together: one round trip.
            result = pipelined(conn, control, prepareAs, text, key, entry, bound, n, sql);
        } else if (!entry.name.isEmpty()) {
            result = PQexecPrepared(conn, entry.name.constData(), n, bound.values.data(), bound.lengths.data(), bound.formats.data(), 0);
        }
        // The code takes SQLSTATE 0A000 here as a plan the server can no longer use for the kept
        // statement.
        if (result && stalePlan(result)) {
            // The schema changed under the kept statement (another workstation migrated):
            // outside a transaction nothing is lost by running it afresh.
            drop(conn, key);
            // Inside a transaction the failed result is kept, and the status check below reports
            // it.
            if (PQtransactionStatus(conn) == PQTRANS_IDLE) {
                PQclear(result);
                result = nullptr;
            }
        }
        // The first run of a text, and every run of a text that will not be named, goes as one-off
        // parameters with the explicit types.
        if (!result) {
            if (text.isEmpty())
                text = (n ? numberedParameters(sql) : sql).toUtf8();
            result = PQexecParams(
                conn, text.constData(), n, bound.types.data(), bound.values.data(), bound.lengths.data(), bound.formats.data(), 0);
        }
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            fail(conn, result, sql);
        // Above kMaxEntries, the entries that have no server name are dropped all at once, and
        // named ones stay.
        if (m_entries.size() > kMaxEntries)
            forgetUnnamed();

        // PQcmdTuples is empty for commands with no count, and that reads as 0.
        const int affected = QByteArray(PQcmdTuples(result)).toInt();
        const int rows = PQntuples(result);
        // The result is freed here, because no row set will take ownership of it.
        if (rows == 0 || !sink) {
            PQclear(result);
            return affected;
        }
        // A statement named on the server keeps its columns: the server fails a run whose columns
        // (names or types) changed as a stale plan, above. Its description is made once and reused.
        const int columns = PQnfields(result);
        // Looked up again by key instead of reusing entry, because drop or pipelined may have
        // erased it. Only named entries keep a description.
        auto kept = m_entries.find(key);
        if (kept != m_entries.end() && kept->second.name.isEmpty())
            kept = m_entries.end();
        std::shared_ptr<const RowSet::Columns> shape;
        std::shared_ptr<const std::vector<Oid>> types;
        // The kept description is reused only when each column's oid matches this result's, column
        // by column.
        if (kept != m_entries.end() && kept->second.types && int(kept->second.types->size()) == columns) {
            bool same = true;
            for (int c = 0; c < columns && same; ++c)
                same = (*kept->second.types)[size_t(c)] == PQftype(result, c);
            if (same) {
                shape = kept->second.shape;
                types = kept->second.types;
            }
        }
        if (!shape) {
            auto described = std::make_shared<RowSet::Columns>();
            auto oids = std::make_shared<std::vector<Oid>>(static_cast<size_t>(columns));
            for (int c = 0; c < columns; ++c) {
                (*oids)[size_t(c)] = PQftype(result, c);
                described->add(QString::fromUtf8(PQfname(result, c)), fieldType((*oids)[size_t(c)]));
            }
            described->finish();
            shape = std::move(described);
            types = std::move(oids);
            // Stored for the next run of the named statement.
            if (kept != m_entries.end()) {
                kept->second.shape = shape;
                kept->second.types = types;
            }
        }
        const auto set = std::make_shared<PostgresRowSet>(std::move(shape), result, std::move(types));
        // Rows the sink does not reach are freed along with the result when the set goes.
        for (int r = 0; r < rows; ++r)
            if (!sink(Row(set, r)))
                break;
        return affected;
    }

    // Sends `control` (transaction control held back until a statement follows it), the naming of
    // the statement when it is due and the statement in one pipeline, and returns the statement's
    // result (or the first failure).
    PGresult *pipelined(PGconn *conn, std::vector<QString> &control, const QByteArray &prepareAs, const QByteArray &text,
        const QString &key, Entry &entry, const BoundValues &bound, int n, const QString &sql)
    {
        // When the connection cannot enter pipeline mode, the same work runs in sequence: each
        // control statement, then the naming, then the named statement. nullptr tells run to use
        // the one-off path.
        if (PQenterPipelineMode(conn) != 1) {
            sendEach(conn, control);
            if (!prepareAs.isEmpty())
                prepare(conn, prepareAs, text, key, entry, bound, n, sql);
            if (entry.name.isEmpty())
                return nullptr;
            return PQexecPrepared(conn, entry.name.constData(), n, bound.values.data(), bound.lengths.data(), bound.formats.data(), 0);
        }
        // The caller's list is consumed before anything is sent, so failed control statements are
        // not sent again with the next statement.
        const std::vector<QString> sent = std::move(control);
        control.clear();
        bool queued = true;
        for (const QString &c : sent)
            queued = queued && PQsendQueryParams(conn, c.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
        if (!prepareAs.isEmpty())
            queued = queued && PQsendPrepare(conn, prepareAs.constData(), text.constData(), n, bound.types.data()) == 1;
        // Uses the name being given now, or the one already kept. An unnamed statement goes as
        // numbered parameters with its explicit types.
        const QByteArray &name = prepareAs.isEmpty() ? entry.name : prepareAs;
        if (!name.isEmpty())
            queued = queued
                && PQsendQueryPrepared(conn, name.constData(), n, bound.values.data(), bound.lengths.data(), bound.formats.data(), 0) == 1;
        else
            queued = queued
                && PQsendQueryParams(conn, numberedParameters(sql).toUtf8().constData(), n, bound.types.data(), bound.values.data(),
                       bound.lengths.data(), bound.formats.data(), 0)
                    == 1;
        queued = queued && PQpipelineSync(conn) == 1;
        // Every result up to the synchronisation point is read, whatever failed.
        PGresult *failure = nullptr;
        QString failedText;
        PGresult *result = nullptr;
        bool named = false;
        // One result per control statement, one for the naming if due, and one for the statement:
        // two controls plus a naming expect 4.
        const size_t expected = sent.size() + (prepareAs.isEmpty() ? 0 : 1) + 1;
        for (size_t i = 0; queued && i < expected; ++i) {
            // Each queued query yields its results and then a null. The inner loop reads up to
            // that null, so the next call moves on to the next query.
            PGresult *r = PQgetResult(conn);
            while (PGresult *more = PQgetResult(conn))
                PQclear(more);
            if (!r)
                break;
            const ExecStatusType status = PQresultStatus(r);
            // The last result always belongs to the statement, even when it failed or was aborted.
            // run checks its status afterwards.
            if (i + 1 == expected) {
                result = r;
            } else if (status == PGRES_COMMAND_OK && i == sent.size()) {
                named = true; // the naming went through
                PQclear(r);
            } else if (status != PGRES_COMMAND_OK && !failure) {
                failure = r;
                failedText = i < sent.size() ? sent[i] : sql;
            } else {
                PQclear(r);
            }
        }
        if (queued) {
            // After the expected results, the synchronisation point's own result is read, so
            // pipeline mode can be left cleanly.
            PGresult *sync = PQgetResult(conn);
            PQclear(sync);
        }
        PQexitPipelineMode(conn);
        // A send that failed is reported with the connection's message, naming the first control
        // statement or the statement.
        if (!queued) {
            PQclear(result);
            fail(conn, nullptr, sent.empty() ? sql : sent.front());
        }
        // A name is recorded only when the server confirmed it. When naming was due but did not go
        // through, the entry is erased and its run count starts over.
        if (named) {
            entry.name = prepareAs;
            ++m_named;
        } else if (!prepareAs.isEmpty()) {
            m_entries.erase(key);
        }
        // A failure in control or naming wins over the statement's own result, which is freed
        // unread.
        if (failure) {
            PQclear(result);
            fail(conn, failure, failedText);
        }
        return result;
    }

    // Runs each control statement alone, throwing at the first one that does not end in
    // PGRES_COMMAND_OK. The statements after it are not run.
    void sendEach(PGconn *conn, std::vector<QString> &control)
    {
        const std::vector<QString> sent = std::move(control);
        control.clear();
        for (const QString &c : sent) {
            PGresult *r = PQexec(conn, c.toUtf8().constData());
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                fail(conn, r, c);
            PQclear(r);
        }
    }

    // On failure the entry is erased before fail throws, so the next run starts counting afresh.
    void prepare(PGconn *conn, const QByteArray &name, const QByteArray &text, const QString &key, Entry &entry, const BoundValues &bound,
        int n, const QString &sql)
    {
        PGresult *prepared = PQprepare(conn, name.constData(), text.constData(), n, bound.types.data());
        if (PQresultStatus(prepared) != PGRES_COMMAND_OK) {
            m_entries.erase(key);
            fail(conn, prepared, sql);
        }
        PQclear(prepared);
        entry.name = name;
        ++m_named;
    }

    // DEALLOCATE is sent only outside an active query and outside a failed transaction, where the
    // server would reject it. Either way every entry and the name count are reset, and the replies
    // are ignored.
    void forget() override
    {
        PGconn *conn = m_db.driverPostgresHandle();
        const bool usable = conn && PQtransactionStatus(conn) != PQTRANS_ACTIVE && PQtransactionStatus(conn) != PQTRANS_INERROR;
        for (const auto &[key, entry] : m_entries)
            if (usable && !entry.name.isEmpty())
                PQclear(PQexec(conn, QByteArray("DEALLOCATE " + entry.name).constData()));
        m_entries.clear();
        m_named = 0;
    }

    // Counts server-side names only, not texts that were merely counted.
    int kept() const override { return m_named; }

private:
    static bool stalePlan(PGresult *result)
    {
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        return state && qstrcmp(state, "0A000") == 0;
    }

    // Deallocates the name only while the connection is idle or in a working transaction. A name
    // left on the server is harmless, because m_counter never hands it out again.
    void drop(PGconn *conn, const QString &key)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end())
            return;
        if (!it->second.name.isEmpty()) {
            if (PQtransactionStatus(conn) == PQTRANS_IDLE || PQtransactionStatus(conn) == PQTRANS_INTRANS)
                PQclear(PQexec(conn, QByteArray("DEALLOCATE " + it->second.name).constData()));
            --m_named;
        }
        m_entries.erase(it);
    }

    void forgetUnnamed()
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
            it = it->second.name.isEmpty() ? m_entries.erase(it) : std::next(it);
    }

    // Always throws. The SQLSTATE and message come from the result when there is one, and
    // otherwise from the connection. The result is freed first. A broken connection makes the kind
    // Connection, whatever the state.
    [[noreturn]] void fail(PGconn *conn, PGresult *result, const QString &sql)
    {
        const QByteArray state = result && PQresultErrorField(result, PG_DIAG_SQLSTATE) ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : "";
        QString message = result ? QString::fromUtf8(PQresultErrorMessage(result)).trimmed() : QString();
        if (message.isEmpty())
            message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQclear(result);
        DbError::Kind kind = postgresErrorKind(state);
        if (PQstatus(conn) == CONNECTION_BAD)
            kind = DbError::Kind::Connection;
        throw DbError(kind, message, sql);
    }

    // Caps the names kept on the server. Texts run after the cap keep going as one-off parameters.
    static constexpr int kMaxNamed = 200;
    // Bounds the map of run counts, most of them texts that ran only once.
    static constexpr size_t kMaxEntries = 2000;
    Database &m_db;
    std::unordered_map<QString, Entry> m_entries;
    int m_named = 0;
    quint64 m_counter = 0;
};

} // namespace

// Maps a SQLSTATE onto the kinds callers act on. The whole class 08 counts as Connection, so
// "08006" gives Connection, and an empty or unlisted state gives Other.
DbError::Kind postgresErrorKind(const QByteArray &state)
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

// PostgreSQL connections get the libpq cache and all others the SQLite cache, each bound to db for
// its whole life.
std::unique_ptr<StatementCache> StatementCache::create(Database &db)
{
    if (db.isPostgres())
        return std::make_unique<PostgresStatements>(db);
    return std::make_unique<SqliteStatements>(db);
}

} // namespace lis
