#pragma once

#include "data/DbError.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lis {

class Database;
class Row;

// How the data layer runs a statement that carries values, at the engine's own cost:
// - on SQLite the statement is compiled once and kept, so a workbench reading sample after sample
//   does not parse and plan the request view again for each one;
// - on PostgreSQL the values travel beside the text through libpq on the driver's connection: one
//   round trip, values never pasted into the text. A text run a second time is prepared on the
//   server under a name and executed by that name from then on, so its plan is made once.
// Queries without values take the same path; other statements without values (DDL, transaction
// control, settings) stay on the driver's.
class StatementCache {
public:
    using RowSink = std::function<bool(const Row &)>; // false: no more rows wanted

    static std::unique_ptr<StatementCache> create(Database &db);
    virtual ~StatementCache();

    // Runs the statement, handing each row to `sink` until it declines; returns the rows affected.
    // `control` is transaction control held back until a statement follows (PostgreSQL: see
    // Database::begin): it is sent first, in the same round trip, and emptied once sent.
    // Nothing when this path cannot take the statement now (the connection is still streaming
    // another query's rows), with `control` not sent: the caller runs both through the driver.
    virtual std::optional<int> run(const QString &sql, const QVariantList &params, const RowSink &sink, std::vector<QString> &control) = 0;
    // The schema changed: compiled statements may name columns that are gone or miss new ones.
    virtual void forget() = 0;

    // Statements compiled and kept (for tests and benchmarks).
    virtual int kept() const = 0;

protected:
    StatementCache() = default;
};

// True for text that changes the schema (CREATE, ALTER, DROP...), after which kept statements are
// forgotten.
bool changesSchema(const QString &sql);
// True for a query (SELECT or WITH): one statement that returns rows.
bool readsOnly(const QString &sql);

// The SQL with its '?' marks numbered $1, $2... as PostgreSQL's protocol wants them; marks inside
// quoted literals, quoted names and comments are left alone.
QString numberedParameters(const QString &sql);

// The kind of a PostgreSQL failure by its SQLSTATE.
DbError::Kind postgresErrorKind(const QByteArray &state);

} // namespace lis
