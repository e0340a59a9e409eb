#pragma once

// Small staff and subsystem rows for the login tests, written straight into a fresh database.
#include "core/Password.h"
#include "data/Database.h"

#include <QString>

namespace lis::test {

inline void addSubsystem(Database &db, const QString &mode = QStringLiteral("0"), const QString &converted = QStringLiteral("0"),
    const QString &natures = QString())
{
    db.exec(QStringLiteral("INSERT INTO XT_YYXT00 (XTDM00, XTMC00, XTBB00, BBXH00, BMXZ00, DLFS00, MMXSF0) VALUES ('J', '检验', "
                           "'05.00.120416.000', 1, ?, ?, ?)"),
        { natures, mode, converted });
}

// A staff member; `digest` and `reversible` are stored as given (NULL when empty).
inline void addStaff(Database &db, qint64 id, const QString &workNumber, const QString &digest, const QString &reversible = QString(),
    const QString &active = QStringLiteral("1"), qint64 department = 301)
{
    db.exec(QStringLiteral("INSERT INTO BM_YGBM00 (YGBH00, XKH000, ZWXM00, BMBH00, CZBZ00, YHKL00, DLMM00) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        { id, workNumber, QStringLiteral("员工") + QString::number(id), department, active,
            digest.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(digest),
            reversible.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(reversible) });
}

inline QString staffText(Database &db, qint64 id, const QString &column)
{
    return db.scalarText(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM BM_YGBM00 WHERE YGBH00 = ?"), { id }, QString());
}

} // namespace lis::test
