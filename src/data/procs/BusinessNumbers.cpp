#include "data/procs/BusinessNumbers.h"

#include "data/Database.h"

namespace lis::procs {

static QString normalisedName(const QString &name)
{
    return name.trimmed().toUpper();
}

QString nextBusinessNumber(Database &db, const QString &name)
{
    const QString key = normalisedName(name);
    if (key.isEmpty())
        throw DbError::application(QStringLiteral("业务编号名称不能为空！"));
    Transaction tx(db);
    // Concurrent first use: the loser of the insert waits for the winner and then does nothing.
    db.exec(QStringLiteral("INSERT INTO XT_YWBH00 (NAME00, VALUE0, CD0000) VALUES (?, 0, 0) ON CONFLICT (NAME00) DO NOTHING"), { key });
    // One atomic statement: the row lock (PostgreSQL) or the write lock (SQLite) orders callers.
    const auto row
        = db.firstRow(QStringLiteral("UPDATE XT_YWBH00 SET VALUE0 = VALUE0 + 1 WHERE NAME00 = ? RETURNING VALUE0, CD0000"), { key });
    if (!row)
        throw DbError::application(QStringLiteral("业务编号%1无法取号！").arg(key));
    tx.commit();
    const qint64 value = row->integer(QStringLiteral("VALUE0"));
    const int width = static_cast<int>(row->integer(QStringLiteral("CD0000")));
    return width > 0 ? QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')) : QString::number(value);
}

GiveBack giveBackBusinessNumber(Database &db, const QString &name, const QString &value, const QString &flag)
{
    const QString key = normalisedName(name);
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (key.isEmpty() || !ok || number <= 0)
        return GiveBack::Unknown;
    Transaction tx(db);
    // Lock the counter first so that the decision and the log agree with concurrent callers.
    const auto row = db.firstRow(QStringLiteral("UPDATE XT_YWBH00 SET VALUE0 = VALUE0 WHERE NAME00 = ? RETURNING VALUE0"), { key });
    if (!row || number > row->integer(QStringLiteral("VALUE0")))
        return GiveBack::Unknown;
    const int reused = db.exec(QStringLiteral("UPDATE XT_YWBH00 SET VALUE0 = VALUE0 - 1 WHERE NAME00 = ? AND VALUE0 = ?"), { key, number });
    const GiveBack outcome = reused == 1 ? GiveBack::Reused : GiveBack::Gap;
    const QDateTime now = db.serverNow();
    db.exec(QStringLiteral("INSERT INTO XT_YWBHHS (NAME00, VALUE0, FLAG00, CYBZ00, HSRQ00, HSSJ00) VALUES (?, ?, ?, ?, ?, ?)"),
        { key, number, flag.left(20), outcome == GiveBack::Reused ? QStringLiteral("Y") : QStringLiteral("N"),
            now.toString(QStringLiteral("yyyyMMdd")), now.toString(QStringLiteral("HH:mm:ss")) });
    tx.commit();
    return outcome;
}

} // namespace lis::procs
