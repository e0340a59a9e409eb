#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

struct sqlite3;

namespace lis {

class Database;

// A function that the laboratory's SQL calls by name (windows' queries, the views and the sites'
// stored report SQL). On PostgreSQL the schema creates each one as a server function; on SQLite
// the same C++ is registered on every connection, so both engines give the same answers.
struct SqlFunction {
    QString name;
    int arity;
    // Arguments arrive as null, qint64, double or QString; the result may be any of those.
    std::function<QVariant(Database &db, const QVariantList &args)> call;
};

// Every function of the list, in one place.
const std::vector<SqlFunction> &sqlFunctions();

// Registers the list on a SQLite connection (Database::open does this for every connection).
void installSqliteFunctions(Database &db);

// Only the functions the views call per row, which need no connection of ours: for a bare
// sqlite3 handle (the benchmark's) reading the same views.
void installSqliteViewFunctions(sqlite3 *handle);

} // namespace lis
