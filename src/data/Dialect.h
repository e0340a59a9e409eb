#pragma once

#include <QString>

namespace lis {

enum class Engine { SQLite, PostgreSQL };

// Column kinds of the one schema definition; each engine renders them in its own type names.
enum class ColumnType {
    Text, // variable text; width as the client's forms declare it
    Integer, // identifiers and counts (64-bit)
    Number, // quantities, amounts, factors (exact decimal on PostgreSQL)
    Real, // measured values kept as floating point
    Blob, // images
};

// The few places where the engines differ. SQL elsewhere keeps to the subset both engines share.
class Dialect {
public:
    explicit Dialect(Engine engine)
        : m_engine(engine)
    {
    }
    Engine engine() const { return m_engine; }
    bool isPostgres() const { return m_engine == Engine::PostgreSQL; }

    QString typeName(ColumnType type, int width) const;
    // Expression for the server's current date as text YYYYMMDD / time HH24:MI:SS.
    QString todayExpr() const;
    QString nowTimeExpr() const;
    // Case-insensitive LIKE with '\' as escape character (use escapeLike on the value).
    QString likeOperator() const;
    // Escapes %, _ and \ so that a user's text matches literally in "LIKE ? ESCAPE '\'".
    static QString escapeLike(const QString &text);
    // Row locks of a SELECT that decides a write (" FOR UPDATE" on PostgreSQL). SQLite needs none:
    // a transaction there holds the database's write lock from its start (BEGIN IMMEDIATE).
    QString forUpdate() const { return isPostgres() ? QStringLiteral(" FOR UPDATE") : QString(); }
    QString name() const { return isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"); }

private:
    Engine m_engine;
};

} // namespace lis
