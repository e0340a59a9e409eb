#pragma once

#include <QString>
#include <stdexcept>

namespace lis {

// A failure reported by the database engine (or by our own server-side procedures).
// `engineText` is the engine's own message, untouched, so the error dialog can show and reduce it.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Other,
        Connection,       // could not open or lost the connection
        UniqueViolation,  // a key that must be unique is taken
        NotNull,          // a required column was left empty
        ForeignKey,       // a row still referenced, or a reference to a missing row
        Application,      // raised by one of our own procedures with a text meant for the user
        Serialization,    // lost a race with another workstation (lock, deadlock, busy)
    };

    DbError(Kind kind, QString engineText, QString sql = {});

    Kind kind() const { return m_kind; }
    const QString &engineText() const { return m_engineText; }
    const QString &sql() const { return m_sql; }

    // An error raised by our own procedures: the text is what the user is shown.
    static DbError application(const QString &text) { return DbError(Kind::Application, text); }

private:
    Kind m_kind;
    QString m_engineText;
    QString m_sql;
};

} // namespace lis
