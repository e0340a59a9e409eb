/*
 * Defines the program's own SQL functions as a table of name, argument count and C++ body, and
 * registers them on a SQLite connection. installSqliteFunctions registers each entry with a heap
 * Binding that holds the database and the entry. SQLite then calls callFunction, which converts
 * the arguments to QVariants, runs the body and converts the answer back, turning exceptions into
 * SQL errors. Afterwards installSqliteViewFunctions registers the two-argument age functions again
 * with direct readers, so the general forms registered just before are replaced.
 */
#include "data/SqlFunctions.h"

#include "data/Database.h"
#include "data/DbError.h"
#include "data/procs/Age.h"
#include "data/procs/PinyinWubi.h"

#include <sqlite3.h>

namespace lis {

namespace {

// A NULL argument and an index past the last argument both give a null QString.
QString textArg(const QVariantList &args, int i)
{
    return args.value(i).isNull() ? QString() : args.value(i).toString();
}

// An empty text is NULL, as the server's functions answer.
QVariant textResult(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

const std::vector<SqlFunction> &sqlFunctions()
{
    // SQLite keeps functions of one name apart by argument count, so the one- and two-argument
    // SF_JY_CSRQTONL are separate functions. The list is static, so the entry pointers kept in
    // each Binding stay valid.
    static const std::vector<SqlFunction> list = {
        { QStringLiteral("SF_JY_CSRQTONL"), 1,
            [](Database &db, const QVariantList &a) { return textResult(procs::SF_JY_CSRQTONL(db, textArg(a, 0))); } },
        // The age on a given day (the request view passes its reference day): text, value, unit code.
        { QStringLiteral("SF_JY_CSRQTONL"), 2,
            [](Database &, const QVariantList &a) {
                return textResult(procs::ageTextFromBirthDate(textArg(a, 0), procs::parseDateText(textArg(a, 1))));
            } },
        { QStringLiteral("SF_JY_NL0000"), 2,
            [](Database &, const QVariantList &a) {
                // When ageAt gives no age, for example from an unparsable date, the result is SQL
                // NULL.
                const auto age = procs::ageAt(procs::parseDateText(textArg(a, 0)), procs::parseDateText(textArg(a, 1)));
                return age ? QVariant(qint64(age->value)) : QVariant();
            } },
        { QStringLiteral("SF_JY_NLDW00"), 2,
            [](Database &, const QVariantList &a) {
                const auto age = procs::ageAt(procs::parseDateText(textArg(a, 0)), procs::parseDateText(textArg(a, 1)));
                return age ? QVariant(age->viewUnitCode()) : QVariant();
            } },
        { QStringLiteral("SF_JY_NLTOCSRQ"), 1,
            [](Database &db, const QVariantList &a) { return textResult(procs::SF_JY_NLTOCSRQ(db, textArg(a, 0))); } },
        { QStringLiteral("SF_YJ_GETPYSM"), 1,
            [](Database &, const QVariantList &a) { return textResult(procs::SF_YJ_GETPYSM(textArg(a, 0))); } },
        { QStringLiteral("SF_YJ_GETWBSM"), 1,
            [](Database &, const QVariantList &a) { return textResult(procs::SF_YJ_GETWBSM(textArg(a, 0))); } },
    };
    return list;
}

namespace {

// User data for one registration. SQLite owns it and frees it through destroyBinding when the
// function is replaced or the connection closes, so db must outlive that.
struct Binding {
    Database *db;
    const SqlFunction *function;
};

// Blobs fall into the default branch and are read as UTF-8 text.
QVariant fromSqlite(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_NULL:
        return QVariant();
    default: {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(value)));
    }
    }
}

// Bool goes out as 0 or 1. Types not listed, such as dates, go out as their text form.
// SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 dies on return.
void toSqlite(sqlite3_context *context, const QVariant &value)
{
    if (value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        sqlite3_result_int64(context, value.toLongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, value.toDouble());
        return;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

void callFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *binding = static_cast<const Binding *>(sqlite3_user_data(context));
    QVariantList args;
    args.reserve(argc);
    for (int i = 0; i < argc; ++i)
        args << fromSqlite(argv[i]);
    // Exceptions must not pass through SQLite's C code. The message becomes the statement's error,
    // and -1 tells SQLite to read it up to its terminating zero.
    try {
        toSqlite(context, binding->function->call(*binding->db, args));
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

// The request view's age columns call these once per row and column: read straight from SQLite's
// values, without the general conversion through variants. Same rule (procs::ageAt).
QDate dateValue(sqlite3_value *value)
{
    // NULL gives an invalid date, the same as the general path gives ageAt for a NULL argument.
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
    return procs::parseDateText(QString::fromUtf8(text, sqlite3_value_bytes(value)));
}

// The argument count is not checked because this is registered with exactly two arguments.
void ageValue(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto age = procs::ageAt(dateValue(argv[0]), dateValue(argv[1]));
    if (age)
        sqlite3_result_int64(context, age->value);
    else
        sqlite3_result_null(context);
}

void ageUnit(sqlite3_context *context, int, sqlite3_value **argv)
{
    const auto age = procs::ageAt(dateValue(argv[0]), dateValue(argv[1]));
    if (!age) {
        sqlite3_result_null(context);
        return;
    }
    // The unit code is copied by SQLite (SQLITE_TRANSIENT) because code is local.
    const QByteArray code = age->viewUnitCode().toLatin1();
    sqlite3_result_text(context, code.constData(), int(code.size()), SQLITE_TRANSIENT);
}

void destroyBinding(void *p)
{
    delete static_cast<Binding *>(p);
}

} // namespace

void installSqliteFunctions(Database &db)
{
    sqlite3 *handle = db.sqliteHandle();
    if (!handle)
        throw DbError(DbError::Kind::Connection, QStringLiteral("No SQLite handle to register functions on."));
    for (const SqlFunction &f : sqlFunctions()) {
        const QByteArray name = f.name.toUtf8();
        // SQLITE_INNOCUOUS lets views and triggers call the function even with trusted_schema off.
        // It is not marked deterministic because bodies such as SF_JY_CSRQTONL receive the
        // database.
        const int rc = sqlite3_create_function_v2(handle, name.constData(), f.arity, SQLITE_UTF8 | SQLITE_INNOCUOUS,
            new Binding { &db, &f }, callFunction, nullptr, nullptr, destroyBinding);
        if (rc != SQLITE_OK)
            throw DbError(DbError::Kind::Connection,
                QStringLiteral("Cannot register SQL function %1: %2").arg(f.name, QString::fromUtf8(sqlite3_errmsg(handle))));
    }
    // This must come after the loop. Registering the same name and argument count replaces the
    // entry, so the reverse order would bring back the general forms.
    installSqliteViewFunctions(handle);
}

void installSqliteViewFunctions(sqlite3 *handle)
{
    // The two the request view calls per row replace their general forms; their answer depends on
    // their arguments only.
    for (const auto &[name, fn] : { std::pair { "SF_JY_NL0000", &ageValue }, std::pair { "SF_JY_NLDW00", &ageUnit } })
        if (sqlite3_create_function_v2(
                handle, name, 2, SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC, nullptr, fn, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            throw DbError(DbError::Kind::Connection,
                QStringLiteral("Cannot register SQL function %1: %2").arg(QLatin1String(name), QString::fromUtf8(sqlite3_errmsg(handle))));
}

} // namespace lis
