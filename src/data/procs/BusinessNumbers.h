#pragma once

#include <QString>

namespace lis {
class Database;
}

namespace lis::procs {

// Named business numbers kept in XT_YWBH00 (one counter per name, created at 1 on first use).
//
// Numbers are taken inside the caller's transaction: when the caller rolls back, the number is
// not used up. While the caller's transaction is open, other workstations asking for the same
// name wait for it (row lock on PostgreSQL, the write lock on SQLite), so no number is issued
// twice.
//
// Giving a number back is conservative: the number is issued again only when it is still the
// last one issued for its name (nothing was taken after it); otherwise it stays a gap, because a
// later number may already be printed on a label or a document. Every give-back is recorded in
// XT_YWBHHS with its flag.

// SP_XT_SEQ000: the next number of `name`, as text (zero-padded when the register says so).
QString nextBusinessNumber(Database &db, const QString &name);

enum class GiveBack {
    Reused, // it was the last number issued: the next caller gets it again
    Gap, // later numbers exist: it stays unused
    Unknown, // no such name, not a number, or never issued
};
// SP_XT_CANSEQ: gives `value` of `name` back. `flag` is the caller's reason code, recorded as is.
GiveBack giveBackBusinessNumber(Database &db, const QString &name, const QString &value, const QString &flag = {});

inline QString SP_XT_SEQ000(Database &db, const QString &P_NAME00)
{
    return nextBusinessNumber(db, P_NAME00);
}
inline GiveBack SP_XT_CANSEQ(Database &db, const QString &P_NAME00, const QString &P_VALUE0, const QString &P_FLAG00)
{
    return giveBackBusinessNumber(db, P_NAME00, P_VALUE0, P_FLAG00);
}

} // namespace lis::procs
